// Radio buttons, the radio group and the page control of the dialogs.
//   TNtRadioButton  a radio button whose caption it paints itself, in its own Font and Color;
//   TNtRadioGroup   a group box with one TNtGroupButton per item, arranged in columns;
//   TExtPageControl a page control whose tabs are drawn by OnDrawTab or by fixed rules.
// As with the check box, the model computes what a view paints.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::controls {

// What a view paints over a radio button's native caption.
struct TRadioCaptionPaint {
  vcl::TRect Fill;  // filled and outlined in Color
  vcl::TColor Color = vcl::clBtnFace;
  int TextLeft = 0;  // the caption is drawn from here on one line, vertically centred
  std::string Caption;
};

class TNtRadioButton : public vcl::TRadioButton {
  PXQ_CLASS(TNtRadioButton)
 public:
  explicit TNtRadioButton(vcl::TComponent* owner);

  // Checks without raising OnClick (the group sets its buttons this way).
  void SetCheckedQuietly(bool v);
  // A click checks the button; clicking a checked button changes nothing and raises nothing.
  void Click() override;

  // Left offset of the painted caption for a font size in points.
  static int CaptionOffset(int pointSize);
  TRadioCaptionPaint CaptionPaint() const;

 protected:
  void Ctl3DChanged() override;
};

class TNtRadioGroup;

class TNtGroupButton : public TNtRadioButton {
  PXQ_CLASS(TNtGroupButton)
 public:
  explicit TNtGroupButton(TNtRadioGroup* group);

 protected:
  // Keys pressed on a button reach the group as well.
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  TNtRadioGroup* group_;
};

class TNtRadioGroup : public vcl::TGroupBox {
  PXQ_CLASS(TNtRadioGroup)
 public:
  explicit TNtRadioGroup(vcl::TComponent* owner);
  ~TNtRadioGroup() override;

  vcl::TStrings* Items() const { return items_.get(); }
  int ItemIndex() const { return itemIndex_; }
  // Clamped to -1 .. item count - 1 (stored as given while the group is being read).
  void SetItemIndex(int i);
  int Columns() const { return columns_; }
  // Clamped to 1 .. 16.
  void SetColumns(int n);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TNtGroupButton* Buttons(int i) const { return buttons_.at(static_cast<size_t>(i)); }
  // Places the buttons in columns (done after every change that moves them).
  void ArrangeButtons();

  void SetEnabled(bool enabled) override;
  void Loaded() override;

 protected:
  void Resize() override;
  void FontChanged() override;
  void Notification(vcl::TComponent* c, vcl::TOperation op) override;

 private:
  friend class TNtGroupButton;
  void ItemsChanged(vcl::TObject* sender);
  void UpdateButtons();
  void ButtonClicked(vcl::TObject* sender);

  std::unique_ptr<vcl::TStringList> items_;
  std::vector<TNtGroupButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

// What a view paints for one tab of a TExtPageControl.
struct TTabPaint {
  vcl::TRect Fill;
  vcl::TColor FillColor = vcl::clInactiveCaption;
  vcl::TRect TextRect;  // text on one line, centred both ways
  vcl::TColor TextColor = vcl::clInactiveCaptionText;
  bool Bold = false;
  std::string Text;
};

using TDrawTabEvent = vcl::TEvent<vcl::TObject*, int, const vcl::TRect&, bool>;

class TExtPageControl : public vcl::TPageControl {
  PXQ_CLASS(TExtPageControl)
 public:
  using vcl::TPageControl::TPageControl;

  // Draws visible tab `tabIndex` in `rect`: raises OnDrawTab when set (nullopt: the handler
  // drew it), else answers what to paint.
  std::optional<TTabPaint> DrawTab(int tabIndex, const vcl::TRect& rect, bool active);

  TDrawTabEvent OnDrawTab;
};

}  // namespace pxq::controls
