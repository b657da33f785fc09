// The control state of a condition dialog: its controls treated generically, by component
// name and property name, so that a derived dialog only lists them.
//
// - Capture and restore: a control list ("sp01.style;ed02.text;chk11.checked;") and its value
//   list (one line per entry, each ended by CR LF) are the stored form of a scheme. Values are
//   written as their property kind says: integers in decimal, enumerations by value name,
//   floats as float texts, strings as they are; a combo box without the property by its item
//   index; a selection panel as "sp_Range" #3 begin #3 final, "sp_Discrete" #3 rows or
//   "sp_UserChoice" #3 "True"/"False" #3 ...; rows as caption [#1 sub-item ...] #4.
// - Date and year-month fields: edit masks by the date display type, conversion between the
//   display form and "YYYYMMDD" / "YYYYMM", the enter and exit checks ("E;000005").
// - Required fields: the reversible colour marking ($AFFFFF) and the check that runs before
//   the OK, query, design and period buttons act ("E;000037").
// - Host-supplied component values: checked ("W;000014") and written like a restore.
//
// The part reaches its dialog only through TControlStateOwner: component lookup, the date
// display settings, messages, the restore hooks and localised texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/controls/select_panel.h"
#include "platform/variant/variant.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::dialog {

// The colour that marks a required field.
inline constexpr vcl::TColor kRequiredColor = 0xAFFFFF;

// What the control state needs of its dialog.
class TControlStateOwner {
 public:
  // Set when the last field check failed; blocks page changes and saving.
  bool FieldCheckFailed = false;

 protected:
  virtual ~TControlStateOwner() = default;
  // The dialog's component of that name, or nullptr.
  virtual vcl::TComponent* FindStateComponent(std::string_view name) = 0;
  // Date display type (1 to 5; others have no year part) and separator.
  virtual int DateType() = 0;
  virtual std::string DateSeparator() = 0;
  // Raises a catalogue message by identifier.
  virtual void RaiseStateMessage(std::string_view identifier) = 0;
  // Shows an error text (a field declared with a kind of control that cannot be checked).
  virtual void ShowStateError(std::string_view text) = 0;
  // The active control is the cancel button: leaving a field for it is not checked.
  virtual bool CancelIsActive() = 0;
  virtual void BeforeRestore(vcl::TComponent* component, const std::string& line) = 0;
  virtual void AfterRestore(vcl::TComponent* component, const std::string& line) = 0;
  // A localised text of the dialog's base class.
  virtual std::string LangText(std::string_view identifier, std::string_view defaultText) = 0;
  friend class TControlState;
};

// Date texts by display type and separator.
struct TDateFormat {
  int type = 1;
  std::string separator = "/";

  // "9999/99/99;1; " and the like; "" year part for a type outside 1 to 5.
  std::string DateMask() const;
  std::string MonthMask() const;
  // The mask's pattern with every "9" a blank: the text of an empty masked edit.
  std::string EmptyDate() const;
  std::string EmptyMonth() const;
  // "2024/5/7" -> "20240507" (type 1); empty for the empty template; the text itself when a
  // piece is not an integer.
  std::string DisplayToStoredDate(std::string_view text) const;
  // "2024/05" -> "202405"; the text itself when a piece is not a positive integer.
  std::string DisplayToStoredMonth(std::string_view text) const;
  // "20240507" -> "2024/05/07"; empty for an empty or invalid stored date.
  std::string StoredToDisplayDate(std::string_view text) const;
  // "202405" -> "2024/05"; empty for an empty or invalid stored year-month.
  std::string StoredToDisplayMonth(std::string_view text) const;
};

class TControlState {
 public:
  explicit TControlState(TControlStateOwner& owner);
  TControlState(const TControlState&) = delete;
  TControlState& operator=(const TControlState&) = delete;

  TDateFormat Format() const { return {owner_.DateType(), owner_.DateSeparator()}; }

  // The date-field enter and exit checks and the required-field check, installed on the
  // fields' enter and exit events and on the buttons' click events.
  vcl::TNotifyEvent OnDateFieldEnter;
  vcl::TNotifyEvent OnDateFieldExit;
  vcl::TNotifyEvent OnRequiredExit;

  // --- Capture and restore
  std::string CaptureValues(std::string_view controlList);
  // Raises nothing: false on the first line that cannot be written.
  bool RestoreScheme(std::string_view controlList, std::string_view valueList);
  // The value line of one control-list entry.
  std::string CaptureEntry(std::string_view entry);
  // Writes one value line into the control of `entry`; raises on a line that cannot be
  // written. A missing component is skipped.
  void RestoreEntry(std::string_view entry, const std::string& line);

  // --- Date and year-month fields
  void SetDateFields(std::string_view list);
  void SetMonthFields(std::string_view list);
  const std::string& DateFields() const { return dateFields_; }
  const std::string& MonthFields() const { return monthFields_; }
  // The name occurs in the list text (a name inside a longer listed name counts).
  bool IsDateField(std::string_view name) const;
  bool IsMonthField(std::string_view name) const;
  // The date-field enter and exit checks (OnDateFieldEnter / OnDateFieldExit).
  void FieldEnter(vcl::TObject* sender);
  void FieldExit(vcl::TObject* sender);
  // The date rules written by the save-scheme dialog, one record a line.
  vcl::TStringList& DateEnvironment() { return dateEnvironment_; }

  // --- Required fields
  // Records the colour of every windowed control (three parts of a selection panel).
  void RecordColours(vcl::TWinControl* root);
  void SetRequiredFields(std::string_view list);
  const std::string& RequiredFields() const { return requiredFields_; }
  // The required-field check for a click of `button`; true when the click may go on. On
  // success the button's own handler is called.
  bool RequiredClick(vcl::TObject* button);
  // The control of the first required entry that is empty, or nullptr.
  vcl::TControl* FirstEmptyRequired();

  // --- Host-supplied component values [names, values]
  bool CheckHostValues(const Variant& values);
  bool WriteHostValues(const Variant& values);

  // --- Condition values
  Variant DateRangeValue(vcl::TCustomEdit* beginEdit, vcl::TCustomEdit* finalEdit) const;
  Variant PanelValue(controls::TSelectPanel* panel) const;

  // The handler previously installed on `component`'s event ("OnEnter", "OnExit", "OnClick").
  vcl::TMethod PreviousHandler(std::string_view component, std::string_view event) const;

 private:
  void ReplaceHandler(vcl::TComponent* c, std::string_view event, const vcl::TMethod& handler);
  void PutBackHandler(vcl::TComponent* c, std::string_view event);
  void WireFields(const std::string& list, bool yearMonth);
  void UnwireFields(const std::string& list);
  void RestoreColours();
  // The first date rule whose field 2 is `name`; empty when there is none.
  std::string DateRuleRecord(std::string_view name) const;
  void WrongKind(bool yearMonth);
  void RequiredClickHandler(vcl::TObject* sender);

  TControlStateOwner& owner_;
  std::string dateFields_;
  std::string monthFields_;
  std::string requiredFields_;
  std::string clickIntercepted_;
  vcl::TStringList colours_;
  // name.Event.Code -> handler; the first stored handler under a key is kept.
  std::vector<std::pair<std::string, vcl::TMethod>> replaced_;
  vcl::TStringList dateEnvironment_;
};

}  // namespace pxq::dialog
