// The message catalogue of a condition dialog: messages named by identifier ("E;000038",
// "I;-000004;<job>", "E;-1"), their texts looked up in the host's catalogue and converted from
// the database code page, recorded in two accumulators and shown by kind.
//
// Its inputs are explicit: the host application object (read at every lookup, so a dialog that
// replaces its host is followed), the conversion of texts from the database code page, the
// presenter that shows a message box (the dialog's ShowDialog), and whether the dialog runs
// unattended (then raised messages are recorded and not shown).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dialog/guard.h"
#include "platform/variant/variant.h"
#include "platform/vcl/application.h"

namespace pxq::dialog {

// Converts a value between code pages (the identity when nothing needs converting).
using TextConversion = std::function<Variant(const Variant&)>;
// Shows a message box; the button pressed, 0 when nothing was shown.
using MessagePresenter = std::function<vcl::TModalResult(
    std::string_view text, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons)>;

// A message as a dialog recorded it: the identifier as raised, with its arguments
// ("I;-000004;<job>", "E;-1" for an error's own text), and the text the user reads.
struct TRaisedMessage {
  std::string Identifier;
  std::string Text;
};
// Told of every message a dialog of this process records, shown or silent. A host that runs
// dialogs unattended lists them. One observer for the process; an empty one removes it.
using RaisedMessageObserver = std::function<void(const TRaisedMessage&)>;
void SetRaisedMessageObserver(RaisedMessageObserver observer);

class TMessageCatalogue {
 public:
  // `unattended` (when given) answers true while raised messages are only to be recorded.
  TMessageCatalogue(const Variant& hostApp, TextConversion fromDatabase, MessagePresenter present,
                    std::function<bool()> unattended = nullptr);
  TMessageCatalogue(const TMessageCatalogue&) = delete;
  TMessageCatalogue& operator=(const TMessageCatalogue&) = delete;

  // The catalogue text of (kind, number) from the host, converted from the database code page;
  // without a host (or when the host fails or answers no text) "Can not Get Message\rType=
  // <kind>, ID= <number> ".
  std::string GetMessageText(std::string_view kind, std::string_view number) const;
  // Shows the catalogue text with its placeholders filled; the kind gives the dialog type and,
  // unless `buttons` is not empty, the buttons. The button pressed, 0 when nothing was shown.
  vcl::TModalResult ShowMessageId(std::string_view kind, std::string_view number,
                                  const std::vector<std::string>& arguments,
                                  vcl::TMsgDlgButtons buttons = {});
  // Records a message by identifier and shows it (OK only) unless its number is not above 0 or
  // the dialog runs unattended. An empty identifier clears both accumulators.
  void RaiseMessage(std::string_view identifier);
  // Records a run-time error as "E;-1" with its text; shows nothing. An empty text clears both
  // accumulators.
  void RecordError(std::string_view errorText);
  // A failure sink (for Guarded) that records the failure's text.
  FailureSink Recorder() {
    return [this](std::string_view text) { RecordError(text); };
  }

  // Identifiers and texts of the messages since they were last cleared, each followed by "; ".
  const std::string& MessageIds() const { return messageIds_; }
  const std::string& MessageTexts() const { return messageTexts_; }
  // The texts of MessageTexts one by one, without the separators.
  const std::vector<std::string>& RecordedTexts() const { return recordedTexts_; }

 private:
  const Variant& hostApp_;
  TextConversion fromDatabase_;
  MessagePresenter present_;
  std::function<bool()> unattended_;
  std::string messageIds_;
  std::string messageTexts_;
  std::vector<std::string> recordedTexts_;

  void Record(std::string_view identifier, std::string_view text);
  void Clear();
};

}  // namespace pxq::dialog
