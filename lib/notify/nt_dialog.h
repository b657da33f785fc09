// TfrmNTDialog: the small fixed dialog from which list dialogs derive. F2, F3 and F4 call the
// hooks OnF2Key, OnF3Key and OnF4Key with the active control; the window messages 1034 to 1036
// (the first user message plus 10 to 12) call them with the keys' codes and the control in the
// message. Enter moves to the next control, except in a memo, a grid or on a push button. In a
// converted interface a data-aware combo box shows the first tab-separated part of its selected
// item.
#pragma once

#include "lib/dialog/nt_form.h"
#include "platform/vcl/messages.h"

namespace pxq::notify {

inline constexpr uint32_t kMsgF2Key = vcl::WM_USER + 10;
inline constexpr uint32_t kMsgF3Key = vcl::WM_USER + 11;
inline constexpr uint32_t kMsgF4Key = vcl::WM_USER + 12;
inline constexpr vcl::Word kKeyF2 = 113;
inline constexpr vcl::Word kKeyF3 = 114;
inline constexpr vcl::Word kKeyF4 = 115;

class TfrmNTDialog : public dialog::TNTForm {
  PXQ_CLASS(TfrmNTDialog)
 public:
  explicit TfrmNTDialog(vcl::TComponent* owner);

  // Each gives the focus to the control when it can take it.
  virtual void OnF2Key(vcl::Word key, vcl::TControl* control);
  virtual void OnF3Key(vcl::Word key, vcl::TControl* control);
  virtual void OnF4Key(vcl::Word key, vcl::TControl* control);

 protected:
  // Translates the form, sets the texts of ShowTexts, then converts it for the interface and
  // shows the data-aware combo boxes' texts.
  void DoShow() override;
  // Texts a descendant sets from its language file before the form is converted.
  virtual void ShowTexts() {}
  void WndProc(vcl::TMessage& msg) override;
  void FormKeyDown(vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift);

 private:
  void FocusIfPossible(vcl::TControl* control);
};

}  // namespace pxq::notify
