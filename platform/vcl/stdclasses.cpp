/*
 * Registers the library's standard classes, from forms and edits to menus, grids and image lists,
 * with the class registry by name. The work runs on the first call only, so callers may invoke it
 * as often as they like.
 */
#include "platform/vcl/stdclasses.h"

#include "platform/vcl/align_grid.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/form.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/spin.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/toolbar.h"

namespace pxq::vcl {

void RegisterStandardClasses() {
  // The lambda initializes a function-local static, which C++ runs exactly once, even when several
  // threads make the first call together. Later calls do nothing.
  static const bool done = [] {
    RegisterClasses({&TForm::StaticClass(),        &TLabel::StaticClass(),
                     &TEdit::StaticClass(),        &TMaskEdit::StaticClass(),
                     &TMemo::StaticClass(),        &TButton::StaticClass(),
                     &TCheckBox::StaticClass(),    &TRadioButton::StaticClass(),
                     &TComboBox::StaticClass(),    &TGroupBox::StaticClass(),
                     &TMenuItem::StaticClass(),    &TPopupMenu::StaticClass(),
                     &TMainMenu::StaticClass(),    &TStringList::StaticClass(),
                     &TBitBtn::StaticClass(),      &TSpeedButton::StaticClass(),
                     &TPanel::StaticClass(),       &TBevel::StaticClass(),
                     &TSplitter::StaticClass(),    &TImage::StaticClass(),
                     &TAnimate::StaticClass(),     &TCustomImageList::StaticClass(),
                     &TPageControl::StaticClass(), &TTabSheet::StaticClass(),
                     &TListView::StaticClass(),    &TToolBar::StaticClass(),
                     &TToolButton::StaticClass(),  &TSpinEdit::StaticClass(),
                     &TStringGrid::StaticClass()});
    // This grid class is added by a second call to RegisterClasses, after the whole standard list
    // above.
    RegisterClasses({&TStringAlignGrid::StaticClass()});
    return true;
  }();
  (void)done;
}

}  // namespace pxq::vcl
