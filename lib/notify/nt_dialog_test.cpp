#include "lib/notify/nt_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/input.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::notify {
namespace {

using namespace vcl;
using dialog::testing::Environment;

// The data-aware combo box of the control pack, known by its class name alone.
class TwwDBCustomComboBox : public TComboBox {
  PXQ_CLASS(TwwDBCustomComboBox)
 public:
  using TComboBox::TComboBox;
};
PXQ_REGISTER_CLASS(TwwDBCustomComboBox, TComboBox)
void TwwDBCustomComboBox::DefineClass(TClassBuilder<TwwDBCustomComboBox>&) {}

template <class T>
T* Place(TfrmNTDialog& form, const char* name, int top) {
  auto* c = new T(&form);
  c->SetName(name);
  c->SetParent(&form);
  c->SetTop(top);
  return c;
}

// Enter moves on from every control but a push button, a memo and a grid, which keep it.
TEST(TfrmNTDialog, EnterMovesOnExceptOnAPushButtonAMemoOrAGrid) {
  Environment env;
  std::unique_ptr<TfrmNTDialog> form(CreateForm<TfrmNTDialog>(nullptr));
  auto* edit = Place<TEdit>(*form, "edCode", 0);
  auto* check = Place<TCheckBox>(*form, "chkAll", 30);
  auto* radio = Place<TRadioButton>(*form, "rdoOne", 60);
  radio->SetChecked(true);  // the checked radio button of a group is its tab stop
  auto* button = Place<TButton>(*form, "btnGo", 90);
  auto* memo = Place<TMemo>(*form, "meNote", 120);
  auto* grid = Place<TStringGrid>(*form, "grList", 150);
  form->Show();
  const struct {
    TWinControl* from;
    TWinControl* to;
  } cases[] = {{edit, check},    {check, radio}, {radio, button},
               {button, button}, {memo, memo},   {grid, grid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from->Name());
    form->FocusControl(c.from);
    PressKey(*form, VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), c.to) << form->ActiveControl()->Name();
  }
}

// In a converted (Big5) interface a data-aware combo box shows the first tab-separated part of
// its selected item; without conversion it is left alone, and so is a plain combo box.
TEST(TfrmNTDialog, ADataAwareComboBoxShowsTheFirstPartOfItsItem) {
  for (const char* codePage : {"936", "950"}) {
    SCOPED_TRACE(codePage);
    Environment env(codePage);
    std::unique_ptr<TfrmNTDialog> form(CreateForm<TfrmNTDialog>(nullptr));
    auto* mapped = Place<TwwDBCustomComboBox>(*form, "cboCity", 0);
    auto* plain = Place<TComboBox>(*form, "cboPlain", 30);
    for (TComboBox* combo : {static_cast<TComboBox*>(mapped), plain}) {
      combo->Items()->Add(os::Ansi("北京\tBJ"));
      combo->Items()->Add(os::Ansi("上海\tSH"));
      combo->SetItemIndex(1);
    }
    form->Show();
    const bool converted = std::string(codePage) == "950";
    EXPECT_EQ(mapped->Text(),
              converted ? form->NtConverter->GbToBig5(os::Ansi("上海")) : os::Ansi("上海\tSH"));
    EXPECT_NE(plain->Text().find("\tSH"), std::string::npos);  // a plain combo box keeps it
  }
}

}  // namespace
}  // namespace pxq::notify
