/*
 * Puts the platform's application services on Qt: message boxes built from a request, a modal loop
 * that alternates the model's messages with Qt's events, text measured with the form's decoded
 * font, and popup menus handed to the view. ShowMessageBox maps each requested button through
 * kButtons to a Qt button, remembers which result each one stands for, and maps the clicked button
 * back to its modal result. The box takes its font and parent window from the active form.
 */
#include "platform/qt/backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/form.h"

namespace pxq::qt {

namespace {

// Pairs one platform button with the Qt standard button that shows it and the modal result
// returned when it is clicked.
struct ButtonInfo {
  vcl::TMsgDlgBtn button;
  QMessageBox::StandardButton standard;
  vcl::TModalResult result;
};

// The buttons of a message box in the order they are offered.
constexpr ButtonInfo kButtons[] = {
    {vcl::mbYes, QMessageBox::Yes, vcl::mrYes},
    {vcl::mbNo, QMessageBox::No, vcl::mrNo},
    {vcl::mbOK, QMessageBox::Ok, vcl::mrOk},
    {vcl::mbCancel, QMessageBox::Cancel, vcl::mrCancel},
    {vcl::mbAbort, QMessageBox::Abort, vcl::mrAbort},
    {vcl::mbRetry, QMessageBox::Retry, vcl::mrRetry},
    {vcl::mbIgnore, QMessageBox::Ignore, vcl::mrIgnore},
    {vcl::mbAll, QMessageBox::YesToAll, vcl::mrAll},
    {vcl::mbNoToAll, QMessageBox::NoToAll, vcl::mrNoToAll},
    {vcl::mbYesToAll, QMessageBox::YesToAll, vcl::mrYesToAll},
};

QMessageBox::Icon IconOf(vcl::TMsgDlgType type) {
  switch (type) {
    case vcl::mtWarning:
      return QMessageBox::Warning;
    case vcl::mtError:
      return QMessageBox::Critical;
    case vcl::mtInformation:
      return QMessageBox::Information;
    case vcl::mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

vcl::TModalResult QtBackend::ShowMessageBox(const vcl::TMessageBoxRequest& request) {
  // The box speaks in the font of the active form (its character set decodes the texts).
  vcl::TFont font;
  // With no active form the box has no parent and keeps a default-constructed font.
  QWidget* parent = nullptr;
  if (vcl::TCustomForm* form = vcl::Application().ActiveForm()) {
    font.Assign(*form->Font());
    parent = view_.WindowOf(*form);
  }
  // A font named by the request (the dialog's display font) wins over the form's.
  if (!request.FontName.empty()) {
    font.SetName(request.FontName);
    font.SetCharset(request.FontCharset);
  }
  QMessageBox box(IconOf(request.Type), DecodeTitle(request.Caption), Decode(font, request.Text),
                  QMessageBox::NoButton, parent);
  box.setFont(ToQFont(font));
  std::vector<std::pair<QAbstractButton*, vcl::TModalResult>> results;
  QAbstractButton* escape = nullptr;
  // Buttons are added in the table's order, whatever order the request lists them in.
  for (const ButtonInfo& b : kButtons) {
    if (!request.Buttons.Contains(b.button)) continue;
    QAbstractButton* button = nullptr;
    const auto caption = request.ButtonCaptions.find(b.button);
    const bool localised = caption != request.ButtonCaptions.end();
    if (b.button == vcl::mbAll) {
      // "All" has no standard button of its own.
      button = box.addButton(localised ? Decode(font, caption->second) : QStringLiteral("All"),
                             QMessageBox::AcceptRole);
    } else {
      button = box.addButton(b.standard);
      if (localised) button->setText(Decode(font, caption->second));
    }
    results.emplace_back(button, b.result);
    if (b.result == request.DefaultResult) {
      if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
    }
    // Cancel always takes Escape; otherwise the first No does, so a Yes/No box answers Escape with
    // mrNo.
    if (b.result == vcl::mrCancel || (!escape && b.result == vcl::mrNo)) escape = button;
  }
  // A request with no buttons still gets an OK button that returns mrOk.
  if (results.empty()) results.emplace_back(box.addButton(QMessageBox::Ok), vcl::mrOk);
  // A box with one button, such as OK alone, lets Escape press it.
  if (!escape && results.size() == 1) escape = results.front().first;
  if (escape) box.setEscapeButton(escape);
  box.exec();
  for (const auto& [button, result] : results) {
    if (box.clickedButton() == button) return result;
  }
  // Reached when the box closed without any listed button being clicked.
  return vcl::mrCancel;
}

void QtBackend::RunModal(vcl::TCustomForm& form) {
  const vcl::HWND handle = form.Handle();
  // The form counts as alive only while its handle still resolves to this same object, so a freed
  // form ends the loop.
  auto alive = [&] { return vcl::Application().FindControl(handle) == &form; };
  for (;;) {
    // The model's messages run before the check, so a close they cause is seen before the loop
    // blocks waiting for Qt events.
    vcl::Application().ProcessMessages();
    if (!alive() || form.ModalDone()) return;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

vcl::TSize QtBackend::TextExtent(const vcl::TFont& font, std::string_view text) {
  const QFont qfont = ToQFont(font);
  // Width is the advance of the decoded text; height is the font's line as LineOf measures it, so
  // it matches the line height the group boxes use.
  return {QFontMetrics(qfont).horizontalAdvance(Decode(font, text)), LineOf(qfont).height};
}

void QtBackend::ShowPopupMenu(vcl::TPopupMenu& menu, int x, int y) {
  view_.ExecPopupMenu(menu, x, y);
}

}  // namespace pxq::qt
