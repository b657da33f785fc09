// The message catalogue: lookup, formatting, accumulation and display by kind.
#include "lib/dialog/message_catalogue.h"

#include <mutex>
#include <utility>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/message_text.h"

namespace pxq::dialog {

using namespace vcl;

namespace {

std::mutex observerLock;
RaisedMessageObserver& Observer() {
  static RaisedMessageObserver observer;
  return observer;
}

}  // namespace

void SetRaisedMessageObserver(RaisedMessageObserver observer) {
  const std::lock_guard<std::mutex> hold(observerLock);
  Observer() = std::move(observer);
}

TMessageCatalogue::TMessageCatalogue(const Variant& hostApp, TextConversion fromDatabase,
                                     MessagePresenter present, std::function<bool()> unattended)
    : hostApp_(hostApp),
      fromDatabase_(std::move(fromDatabase)),
      present_(std::move(present)),
      unattended_(std::move(unattended)) {}

std::string TMessageCatalogue::GetMessageText(std::string_view kind,
                                              std::string_view number) const {
  // Without a host, or when it fails or answers no text, the fixed text. The catalogue's text
  // goes to the conversion as it comes (a wide text is narrowed in the database's code page).
  const Variant text = Guarded(
      [&] {
        Variant answer = boundary::host::GetMessage(hostApp_, Variant(std::string(kind)),
                                                    Variant(std::string(number)));
        if (!answer.IsText()) answer = Variant(answer.ToAnsi());  // raises for no text
        return answer;
      },
      Variant(*FormatMessage("Can not Get Message\rType= %s, ID= %s ",
                             {std::string(kind), std::string(number)})));
  return (fromDatabase_ ? fromDatabase_(text) : text).ToAnsi();
}

TModalResult TMessageCatalogue::ShowMessageId(std::string_view kind, std::string_view number,
                                              const std::vector<std::string>& arguments,
                                              TMsgDlgButtons buttons) {
  const std::string text = FormatWithFallback(GetMessageText(kind, number), arguments);
  const MessagePresentation how = PresentationOf(kind);
  return present_ ? present_(text, how.type, buttons.Empty() ? how.buttons : buttons) : mrNone;
}

void TMessageCatalogue::Clear() {
  messageIds_.clear();
  messageTexts_.clear();
  recordedTexts_.clear();
}

void TMessageCatalogue::Record(std::string_view identifier, std::string_view text) {
  messageIds_ += std::string(identifier) + "; ";
  if (messageTexts_.find(text) == std::string::npos) {
    messageTexts_ += std::string(text) + "; ";
    recordedTexts_.emplace_back(text);
  }
  RaisedMessageObserver observer;
  {
    const std::lock_guard<std::mutex> hold(observerLock);
    observer = Observer();
  }
  if (observer) observer(TRaisedMessage{std::string(identifier), std::string(text)});
}

void TMessageCatalogue::RaiseMessage(std::string_view identifier) {
  if (identifier.empty()) return Clear();
  const MessageId id = ParseMessageId(identifier);
  const std::string text =
      FormatWithFallback(GetMessageText(id.kind, id.lookupNumber),
                         std::vector<std::string>(id.arguments.begin(), id.arguments.end()));
  Record(identifier, text);
  // An unattended run has nobody to close a box: the message stays recorded only.
  if (id.shown && present_ && !(unattended_ && unattended_()))
    present_(text, PresentationOf(id.kind).type, {mbOK});
}

void TMessageCatalogue::RecordError(std::string_view errorText) {
  if (errorText.empty()) return Clear();
  Record("E;-1", errorText);
}

}  // namespace pxq::dialog
