// Access to the application server and the host's service objects. Every call is guarded and
// answers a neutral value on failure.
#include "lib/dialog/server_access.h"

#include <stdexcept>
#include <utility>

#include "lib/boundary/host_calls.h"
#include "lib/config/corvane_ini.h"
#include "lib/dialog/clock.h"
#include "lib/dialog/guard.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::dialog {

namespace host = boundary::host;

namespace {

// An answer that should be an automation object; anything else counts as none.
Variant ObjectOrEmpty(const Variant& answer) { return answer.IsObject() ? answer : Variant(); }

}  // namespace

TServerAccess::TServerAccess(TServerAccessInputs inputs)
    : in_(std::move(inputs)), objects_(in_.objects) {}

// The two inbound conversions are alternatives: fromDatabase is used only when it is set,
// converted is set and converted() answers true; otherwise databaseBytes is used if set, and
// failing both the value comes back unchanged.
Variant TServerAccess::Received(const Variant& value) const {
  if (in_.fromDatabase && in_.converted && in_.converted()) return in_.fromDatabase(value);
  return in_.databaseBytes ? in_.databaseBytes(value) : value;
}

// Applies databaseBytes alone, never fromDatabase, so settings stay as the database holds them
// until GetSetting passes them through Received.
std::string TServerAccess::Stored(const Variant& value) const {
  return (in_.databaseBytes ? in_.databaseBytes(value) : value).ToAnsi();
}

// The outbound counterpart of Received; without toDatabase the value goes out unchanged.
Variant TServerAccess::Sent(const Variant& value) const {
  return in_.toDatabase ? in_.toDatabase(value) : value;
}

// --- Service objects -------------------------------------------------------------------------

void TServerAccess::CreateServiceObjects(bool standAlone) {
  // Only a stand-alone dialog creates its own host application; otherwise the HostApp handed in
  // with the inputs is kept.
  if (standAlone)
    objects_.HostApp = Guarded([] { return Variant(CreateOleObject(host::kStandaloneHostClass)); });
  // The counter object must exist before the settings load, because GetSetting("") answers with no
  // settings when CounterObject is not an object.
  objects_.CounterObject =
      Guarded([&] { return ObjectOrEmpty(host::ComCounter(objects_.HostApp)); });
  // An empty name loads the company settings.
  GetSetting("");
  objects_.ValidatorObject =
      Guarded([&] { return ObjectOrEmpty(host::ComValidator(objects_.HostApp)); });
}

void TServerAccess::CreateLookupObject(bool wanted) {
  // Cleared first so that an unwanted or failed creation leaves no earlier lookup object behind.
  objects_.LookupObject = Variant();
  if (!wanted) return;
  objects_.LookupObject =
      Guarded([&] { return ObjectOrEmpty(host::ComF2Window(objects_.HostApp)); });
}

// --- Company settings ------------------------------------------------------------------------

void TServerAccess::ForgetSettings() {
  // The next GetSetting("") loads the settings again.
  settingsLoaded_ = false;
  objects_.SystemSettings.Clear();
}

std::string TServerAccess::GetSetting(std::string_view name) {
  vcl::TStringList& settings = objects_.SystemSettings;
  if (name.empty() && !settingsLoaded_) {
    // Marked as loaded before the attempt, so a missing counter or a malformed answer is not
    // retried; the list stays empty until ForgetSettings. Once loaded, an empty name falls through
    // to the lookup below.
    settingsLoaded_ = true;
    settings.Clear();
    if (!objects_.CounterObject.IsObject()) return {};
    const Variant info = Guarded([&] {
      Variant company(in_.caller().CompanyCode);
      return host::GetSysInfo(objects_.CounterObject, company);
    });
    // A two-dimensional array: [0, i] a name, [1, i] its value.
    if (info.IsArray() && info.Array().DimCount() == 2 && info.Array().Low(1) <= 0 &&
        info.Array().High(1) >= 1) {
      // The first dimension must cover indices 0 and 1; each index of the second dimension is one
      // setting, so bounds [0..1, 0..2] give three "name=value" lines.
      const VarArray& a = info.Array();
      for (int i = a.Low(2); i <= a.High(2); ++i) {
        // A name or value that is not a text (an array, an object) is left out.
        // Kept as the database keeps them; GetSetting converts them for the dialog.
        GuardedDo([&] { settings.Add(Stored(a.At(0, i)) + "=" + Stored(a.At(1, i))); });
      }
    }
    return {};
  }
  // An empty answer means the setting is missing or stored empty; either way the category defaults
  // below are tried.
  std::string value = settings.Values(name);
  if (value.empty()) {
    static const char* const kCategories[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
    static const char* const kEnglish[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
    static const char* const kChinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                           "商品分类方式四"};
    const std::string upper = os::UpperAscii(name);
    // The match ignores ASCII case: "sys008" becomes "SYS008", index 1, which answers "Inv.Cate.2"
    // when the UI code page is "437" and the second Chinese name in system text otherwise.
    for (int i = 0; i < 4; ++i) {
      if (upper == kCategories[i])
        return in_.uiCodePage == "437" ? kEnglish[i] : os::SystemText(kChinese[i]);
    }
    return value;
  }
  // The stored text is passed as Guarded's fallback answer if the conversion fails.
  return Guarded([&] { return Received(Variant(value)).ToAnsi(); }, value);
}

// Sys001 read as a number, with 1 when the setting is missing or not a number.
int TServerAccess::DateType() { return util::StrToIntDef(GetSetting("Sys001"), 1); }

std::string TServerAccess::DateSeparator() {
  const std::string separator = GetSetting("Sys002");
  return separator.empty() ? "/" : separator;
}

// --- Validation and counters -----------------------------------------------------------------

bool TServerAccess::CheckCode(const Variant& table, const Variant& key, const Variant& parameters,
                              bool query, Variant& result) {
  const Variant converted = Sent(parameters);
  const Variant& validator = objects_.ValidatorObject;
  // Without a validator the answer is false and result is left untouched.
  if (!validator.IsObject()) return false;
  const TCaller caller = in_.caller();
  // The validator works without them.
  GuardedDo([&] {
    host::SetValidatorProductID(validator, caller.ProductID);
    host::SetBaseLimited(validator, Variant(caller.Rights.BaseLimited));
  });
  // query selects QueryData over CheckValue; result is written whether or not the code was found.
  return Guarded([&] {
    host::ValidatorQuery q{table, key, Variant(caller.DataSourceCode), converted, Variant()};
    const bool found = query ? host::QueryData(validator, q) : host::CheckValue(validator, q);
    result = Received(q.result);
    return found;
  });
}

bool TServerAccess::ValidateField(const Variant& table, const Variant& key, const Variant& value,
                                  std::string_view kind, int column, Variant& result) {
  // During a cancel every value passes, and so does a blank value or empty text, since there is
  // nothing to check.
  if (in_.cancelActive && in_.cancelActive()) return true;
  if (value.IsBlank() || (value.IsText() && value.ToAnsi().empty())) return true;
  Variant row;
  // Column -2 asks in query mode; every other column uses a plain check.
  if (!CheckCode(table, key, value, column == -2, row)) {
    const std::string notFound = in_.messages.GetMessageText("I", "000008");
    // A kind of "W" raises the message with the warning prefix; every other kind raises it with
    // the error prefix.
    in_.messages.RaiseMessage((kind == "W" ? "W;000004;" : "E;000001;") + notFound);
    return false;
  }
  // A one-dimensional row whose bounds include column answers that element; anything else,
  // including column -2, answers the whole row.
  if (row.IsArray() && row.Array().DimCount() == 1 && row.Array().Contains(column))
    result = row.Array()[column];
  else
    result = row;
  return true;
}

Variant TServerAccess::GetCounterValue(std::string_view name, const Variant& arguments) {
  if (!objects_.CounterObject.IsObject()) return {};
  return Guarded([&] {
    const TCaller caller = in_.caller();
    Variant args = arguments;
    // The counter name is upper-cased (ASCII only) before it reaches the host.
    return host::GetCounter(objects_.CounterObject, Variant(os::UpperAscii(name)), args,
                            Variant(caller.CompanyCode), Variant(caller.DataSourceCode));
  });
}

// --- Lookup windows, phrases, dates and help -------------------------------------------------

Variant TServerAccess::LookupByF2(const Variant& table, const Variant& key,
                                  const Variant& parameters, const Variant& extra, bool multiple) {
  if (!objects_.LookupObject.IsObject()) return {};
  return Guarded([&] {
    const TCaller caller = in_.caller();
    host::F2Request r;
    r.table = table;
    r.key = key;
    // Parameters and extra go out through Sent, and the answer comes back through Received.
    r.parameters = Sent(parameters);
    r.multiple = multiple;
    r.extra = Sent(extra);
    r.companyCode = Variant(caller.CompanyCode);
    r.dataSourceCode = Variant(caller.DataSourceCode);
    r.window = in_.window ? in_.window() : 0;
    r.productId = caller.ProductID;
    r.baseLimited = Variant(caller.Rights.BaseLimited);
    r.amountsAllowed = caller.Rights.AmountsAllowed;
    r.rightFlag7 = caller.Rights.RightFlag7;
    r.hostApp = objects_.HostApp;
    r.userCode = Variant(caller.UserCode);
    return Received(host::F2GetData(objects_.LookupObject, r));
  });
}

std::string TServerAccess::Phrase() {
  if (!objects_.LookupObject.IsObject()) return {};
  return Guarded([&] {
    const TCaller caller = in_.caller();
    Variant user(caller.UserCode), dataSource(caller.DataSourceCode);
    return Received(host::GetPhrase(objects_.LookupObject, user, dataSource,
                                    in_.window ? in_.window() : 0))
        .ToAnsi();
  });
}

std::string TServerAccess::PickDate(const std::string& text, bool yearMonth) {
  if (!objects_.LookupObject.IsObject()) return {};
  const int displayType = DateType();
  const std::string separator = DateSeparator();
  // A text of exactly eight characters is the starting day; anything else starts from today.
  const std::string start = text.size() == 8 ? text : in_.today ? in_.today() : TodayText();
  const std::optional<std::string> answer = Guarded([&] {
    return std::optional<std::string>(host::ShowInputDay(objects_.LookupObject, displayType > 3,
                                                         Variant(start),
                                                         Variant(in_.caller().DataSourceCode))
                                          .ToAnsi());
  });
  // A failed call, a blank answer or an unreadable date keeps the text the caller passed.
  if (!answer) return text;
  const std::string trimmed = os::Trim(*answer);
  if (trimmed.empty()) return text;
  const util::DateDays date =
      util::TextToDate(yearMonth && trimmed.size() == 6 ? trimmed + "01" : trimmed.substr(0, 8));
  if (date == 0) return text;
  return yearMonth ? util::FormatYearMonthText(displayType, separator, date)
                   : util::FormatDateText(displayType, separator, date);
}

std::string TServerAccess::HelpTopic(std::string_view code) {
  // Needs at least four characters, or five when the fourth is 'A' or 'M', and the kind letter
  // must be 'B' or 'R'. Example: "XYZAB12" gives "6", then "63", then "63120000"; "XYZR05" gives
  // "1", then "12", then "12050000".
  if (code.size() < 4) return {};
  const char fourth = code[3];
  const bool byFifth = fourth == 'A' || fourth == 'M';
  if (byFifth && code.size() < 5) return {};
  std::string topic = fourth == 'A' ? "6" : fourth == 'M' ? "8" : "1";
  const char kindLetter = byFifth ? code[4] : fourth;
  if (kindLetter == 'B')
    topic += "3";
  else if (kindLetter == 'R')
    topic += "2";
  else
    return {};
  return topic + std::string(code.substr(code.size() - 2)) + "0000";
}

void TServerAccess::CallHelp() {
  const std::string programCode = in_.caller().ProgramCode;
  const std::string topic = HelpTopic(programCode);
  // Program codes that map to no topic call no help.
  if (topic.empty()) return;
  // Help is a convenience; a host without it changes nothing.
  GuardedDo(
      [&] { host::CallHelp(objects_.HostApp, Variant(programCode.substr(0, 3)), Variant(topic)); });
}

// --- Program register and server -------------------------------------------------------------

std::optional<TProgramEntry> TServerAccess::ReadProgramRegister() {
  Variant row;
  // Checks the caller's program code against "ADMMB" with key "01" in plain-check mode; a code not
  // found answers no entry.
  if (!CheckCode("ADMMB", "01", Variant(VarArray::Of({Variant(in_.caller().ProgramCode)})), false,
                 row))
    return std::nullopt;
  return Guarded([&] {
    const VarArray& r = row.Array();
    // The entry takes element 0, and a flag that is true only when element 4 is "Y".
    TProgramEntry entry{r[0].ToAnsi(), r[4].ToAnsi() == "Y"};
    // Under code page "437", element 7 replaces the name when the row has one.
    if (r.High() > 6 && in_.uiCodePage == "437") entry.Name = r[7].ToAnsi();
    return std::optional<TProgramEntry>(entry);
  });
}

bool TServerAccess::ConfigureConnection(TSocketConnection& connection) {
  return Guarded(
      [&] {
        connection.Close();
        config::TCorvaneIniC ini;
        if (!ini.ErrorId.empty()) in_.messages.RaiseMessage(ini.ErrorId);
        // Any message already recorded, not only the ini's error, stops the setup with false.
        if (!in_.messages.MessageIds().empty()) return false;
        const Variant& list = ini.ServerList;
        // Only the first server entry is used: [0, 0] as the address and [1, 0] as the port. A
        // list that is not two-dimensional leaves the address as it was and still answers true.
        if (list.IsArray() && list.Array().DimCount() == 2) {
          connection.SetAddress(list.Array().At(0, 0).ToAnsi());
          connection.SetPort(list.Array().At(1, 0).ToInt32());
          connection.SetObjectBroker("");
        }
        return true;
      },
      false, in_.messages.Recorder());
}

bool TServerAccess::ConnectServer(TSocketConnection& connection, bool& localServer) {
  return GuardedDo(
      [&] {
        // Cleared first so that a failed connection leaves no server object from an earlier one.
        objects_.ServerObject = Variant();
        if (connection.Connected()) connection.Close();
        // Set before connecting, so the caller learns whether the address is local even when the
        // connection fails.
        localServer = util::IsLocalHost(connection.Address());
        if (localServer) {
          // A local address creates the server object by name and hands it to the connection
          // without opening the socket.
          const Variant server(CreateOleObject(connection.ServerName()));
          connection.SetAppServer(server);
          objects_.ServerObject = server;
        } else {
          connection.Open();
          objects_.ServerObject = connection.AppServer();
        }
      },
      in_.messages.Recorder());
}

}  // namespace pxq::dialog
