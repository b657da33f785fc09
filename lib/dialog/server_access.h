// Access to the application server and the host's service objects for a condition dialog:
// the service objects themselves, company settings, code validation, counters, lookup windows,
// phrases, the date quick-pick, help, the program register, the connection and the server
// object. Every call on the host, a service object or the server is guarded (guard.h) and
// answers a neutral value (false, an empty text or an empty Variant) on failure.
//
// Its inputs are explicit: the objects it works on (the dialog's own fields), who asks (user,
// company, data source, program, product and rights), the dialog's window, the code-page
// conversions, the message catalogue, the cancel button's state and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/boundary/base_controller.h"
#include "lib/dialog/message_catalogue.h"
#include "lib/dialog/socket_connection.h"
#include "platform/variant/variant.h"
#include "platform/vcl/classes.h"

namespace pxq::dialog {

// The user's rights that travel with lookups and validations (read with the rights, after
// initialisation, by the generation options).
struct TUserRights {
  std::string BaseLimited;  // restriction text handed to the validator and lookup windows
  bool AmountsAllowed = false;
  bool RightFlag7 = false;
};

// Who asks: passed with settings, validations, counters, lookups and phrases.
struct TCaller {
  std::string UserCode;
  std::string CompanyCode;
  std::string DataSourceCode;
  std::string ProgramCode;
  std::int32_t ProductID = 3;
  TUserRights Rights;
};

// The objects the server access works on and fills: the host application, its service objects,
// the application server object (each empty when unavailable) and the company settings
// (name=value lines).
struct TServiceObjects {
  Variant& HostApp;
  Variant& CounterObject;
  Variant& ValidatorObject;
  Variant& LookupObject;
  Variant& ServerObject;
  vcl::TStringList& SystemSettings;
};

struct TServerAccessInputs {
  TServiceObjects objects;
  TMessageCatalogue& messages;
  // The asking dialog's identity, read at each call.
  std::function<TCaller()> caller;
  // The dialog's window handle (lookup windows and phrases open over it).
  std::function<boundary::WindowHandle()> window;
  // Values sent to the server pass through `toDatabase`; values received through
  // `fromDatabase` once `converted` says the dialog's texts have been converted.
  TextConversion toDatabase;
  TextConversion fromDatabase;
  std::function<bool()> converted;
  // Wide texts the server answers, narrowed in the database's code page (what a value is
  // before `fromDatabase`); none keeps them as they come.
  TextConversion databaseBytes;
  // The interface code page: "437" gives English labels and program names.
  std::string uiCodePage = "936";
  // The active control is the cancel button: leaving a field for it checks nothing.
  std::function<bool()> cancelActive;
  // Today as "YYYYMMDD".
  std::function<std::string()> today;
};

// A program's entry in the program register.
struct TProgramEntry {
  std::string Name;
  bool WantLog = false;
};

class TServerAccess {
 public:
  explicit TServerAccess(TServerAccessInputs inputs);
  TServerAccess(const TServerAccess&) = delete;
  TServerAccess& operator=(const TServerAccess&) = delete;

  // --- Service objects
  // A stand-alone program first creates the host from "VantorWorkCenter.Manager". Then the
  // counter, the company settings and the validator; a failing call or an answer that is not an
  // object leaves that object empty.
  void CreateServiceObjects(bool standAlone);
  // The lookup-window object when `wanted`, else none.
  void CreateLookupObject(bool wanted);

  // --- Company settings
  // The setting `name`; the first call with an empty name loads the settings (from the
  // counter's GetSysInfo) and gives empty. Empty when unknown, except the four item-category
  // names "SYS007" to "SYS010", which have default labels.
  std::string GetSetting(std::string_view name);
  // The next GetSetting("") loads the settings again.
  void ForgetSettings();
  // The date display type ("Sys001", 1 by default) and separator ("Sys002", "/" by default).
  int DateType();
  std::string DateSeparator();

  // --- Validation and counters
  // Looks a key up through the validator (QueryData with `query`, else CheckValue); the row or
  // rows come back in `result`. False without a validator or on any error.
  bool CheckCode(const Variant& table, const Variant& key, const Variant& parameters, bool query,
                 Variant& result);
  // The exit check of a code field: true without checking while the cancel button is active or
  // when the value is empty; a code the server does not know raises "E;000001" (kind "W":
  // "W;000004") with the text of "I;000008" and gives false. On success `result` is the row,
  // or its element `column` when the row has one (column -2 asks with QueryData).
  bool ValidateField(const Variant& table, const Variant& key, const Variant& value,
                     std::string_view kind, int column, Variant& result);
  // The host counter `name` (upper-cased) for the arguments; empty without a counter object.
  Variant GetCounterValue(std::string_view name, const Variant& arguments);

  // --- Lookup windows, phrases, dates and help
  // The host's lookup window: the chosen row, or rows with `multiple`; empty without a lookup
  // object or when the lookup fails.
  Variant LookupByF2(const Variant& table, const Variant& key, const Variant& parameters,
                     const Variant& extra, bool multiple);
  // The common phrase the user chose; empty when none was chosen or there is no lookup object.
  std::string Phrase();
  // The date chosen in the host's date quick-pick, starting from `text` (a "YYYYMMDD" text, else
  // today), formatted for display as a date or a year-month; `text` when nothing was chosen,
  // empty without a lookup object.
  std::string PickDate(const std::string& text, bool yearMonth);
  // Help topic of a program code ("PXQR07" -> "12070000"); empty when the program has none.
  static std::string HelpTopic(std::string_view programCode);
  // Opens the program's help topic in the host.
  void CallHelp();

  // --- Program register and server
  // The program's name (the English one in an English interface) and log flag; none when the
  // program is not registered or the register cannot be read.
  std::optional<TProgramEntry> ReadProgramRegister();
  // Reads the client configuration into `connection`; false (after raising or recording the
  // reason) when the configuration failed or a message was already recorded.
  bool ConfigureConnection(TSocketConnection& connection);
  // Obtains ServerObject: created in this process for "127.0.0.1" (then `localServer` is set),
  // else through the connection. False (the error recorded) when it cannot be obtained.
  bool ConnectServer(TSocketConnection& connection, bool& localServer);

 private:
  // A value received from the server, converted once the dialog's texts are; before that as
  // the database keeps it.
  Variant Received(const Variant& value) const;
  // A text received from the server as the database keeps it.
  std::string Stored(const Variant& value) const;
  Variant Sent(const Variant& value) const;

  TServerAccessInputs in_;
  TServiceObjects& objects_;
  bool settingsLoaded_ = false;
};

}  // namespace pxq::dialog
