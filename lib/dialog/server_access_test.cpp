/*
 * Tests TServerAccess two ways: alone, through the Access fixture wired to a scripted FakeHost,
 * and inside a full dialog built by NewDialog in an Environment. The fixture's input lambdas read
 * its fields at each call, so a test can change caller, convert, converted or cancelActive after
 * construction and the next call sees the change. Shown messages go into `shown` instead of being
 * displayed. The cases check the answers, the arguments that reach the host, and the neutral
 * results when a service object is missing or a host call throws.
 */
#include "lib/dialog/server_access.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/controls/select_panel.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;
using testing::FakeHost;
using testing::NewDialog;

// Builds an array Variant from the values; used both for result rows and for argument tuples the
// host expects.
Variant Row(std::vector<Variant> values) { return Variant(VarArray::Of(std::move(values))); }

// The server access alone, on a scripted host: no form and no installation. The service objects
// are created as the dialog creates them; shown messages are recorded.
struct Access {
  // `uiCodePage` selects the interface labels ("437" gives English). Passing false for
  // `createObjects` lets a test script the host's answers before it calls CreateServiceObjects
  // itself.
  explicit Access(std::string uiCodePage = "936", bool createObjects = true)
      : access(TServerAccessInputs{
            .objects = {hostApp, counter, validator, lookup, server, settings},
            .messages = messages,
            .caller = [this] { return caller; },
            .window = [] { return boundary::WindowHandle{4242}; },
            .toDatabase = [this](const Variant& v) { return convert ? convert(v) : v; },
            .fromDatabase = [this](const Variant& v) { return convert ? convert(v) : v; },
            .converted = [this] { return converted; },
            .databaseBytes = nullptr,
            .uiCodePage = std::move(uiCodePage),
            .cancelActive = [this] { return cancelActive; },
            .today = [] { return std::string("20240315"); },
        }) {
    // Same order as the dialog: the counter, settings and validator first, then the lookup-window
    // object.
    if (createObjects) {
      access.CreateServiceObjects(false);
      access.CreateLookupObject(true);
    }
  }

  FakeHost host;
  Variant hostApp = host.App();
  // These start empty and are filled by CreateServiceObjects through the references in `objects`.
  Variant counter, validator, lookup, server;
  TStringList settings;
  std::vector<std::pair<std::string, TMsgDlgType>> shown;
  // The callback records each message's text and type and always answers mrOk, so no test blocks
  // on a box.
  TMessageCatalogue messages{hostApp, nullptr,
                             [this](std::string_view text, TMsgDlgType type, TMsgDlgButtons) {
                               shown.emplace_back(std::string(text), type);
                               return mrOk;
                             }};
  // ProductID is 5 rather than the default 3, so the tests can see that the caller's value, not
  // the default, reaches the validator and the lookup.
  TCaller caller{"796", "C01", "DS1", "PXQR07", 5, {}};
  // Left empty, both conversions pass values through unchanged.
  TextConversion convert;
  bool converted = false;
  bool cancelActive = false;
  // Declared last, so every field the inputs refer to is already constructed when this member's
  // constructor runs; declaring it earlier would hand it references to unconstructed objects.
  TServerAccess access;
};

// Names match without regard to case ("sys008"). In the "437" interface the category defaults are
// English labels. "Sys001" answers the value the scripted host loads.
TEST(ServerAccess, SettingsWithCategoryDefaults) {
  struct Case {
    const char* uiCodePage;
    const char* name;
    const char* value;  // UTF-8
  } cases[] = {
      {"936", "SYS007", "Brand"},
      {"936", "sys008", "商品分类方式二"},
      {"936", "SYS010", "商品分类方式四"},
      {"437", "SYS009", "Inv.Cate.3"},
      {"437", "SYS010", "Inv.Cate.4"},
      {"936", "Sys001", "1"},
      {"936", "NOSUCH", ""},
      {"936", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uiCodePage) + " " + c.name);
    Access a(c.uiCodePage);
    // os::Ansi turns the UTF-8 expectation into the narrow code-page text that GetSetting returns.
    EXPECT_EQ(a.access.GetSetting(c.name), os::Ansi(c.value));
  }
  // Loaded once, for the caller's company; converted once the dialog's texts are.
  Access a;
  // Construction alone loads the settings once, passing the caller's company code.
  EXPECT_EQ(a.host.counter->CallCount("GetSysInfo"), 1);
  EXPECT_EQ(a.host.counter->LastArgs("GetSysInfo"), (Args{Variant("C01")}));
  a.access.GetSetting("");
  EXPECT_EQ(a.host.counter->CallCount("GetSysInfo"), 1);
  // The conversion is in place but is not applied until `converted` turns true on the next line.
  a.convert = [](const Variant& v) { return Variant(v.ToAnsi() + "!"); };
  EXPECT_EQ(a.access.GetSetting("SYS007"), "Brand");
  a.converted = true;
  EXPECT_EQ(a.access.GetSetting("SYS007"), "Brand!");
  a.access.ForgetSettings();
  // After ForgetSettings a named lookup falls back to the category default. Only the empty-name
  // call reloads, which raises the count to 2.
  EXPECT_EQ(a.access.GetSetting("SYS007"), os::Ansi("商品分类方式一"));
  a.access.GetSetting("");
  EXPECT_EQ(a.host.counter->CallCount("GetSysInfo"), 2);
}

// None of these answers is a usable name/value table, so nothing loads, yet the category defaults
// still answer.
TEST(ServerAccess, SettingsOfTheWrongShapeLoadNothing) {
  for (const Variant& answer :
       {Variant(), Variant(u"text"), Row({"NTQ002", "Name"}), Variant(VarArray(0, 0, 0, 1))}) {
    SCOPED_TRACE(answer.Dump());
    // Objects are not created by the constructor, so the GetSysInfo answer is scripted before the
    // load.
    Access a("936", false);
    a.host.counter->Returns("GetSysInfo", answer);
    a.access.CreateServiceObjects(false);
    EXPECT_EQ(a.access.GetSetting("NTQ002"), "");
    EXPECT_EQ(a.access.GetSetting("SYS008"), os::Ansi("商品分类方式二"));
  }
  // An element that is not a text leaves that setting out, the others stay.
  VarArray mixed(0, 1, 0, 1);
  mixed.At(0, 0) = Variant(u"NTQ002");
  mixed.At(1, 0) = Row({"nested"});
  mixed.At(0, 1) = Variant(u"Sys002");
  mixed.At(1, 1) = Variant(u"-");
  Access a("936", false);
  a.host.counter->Returns("GetSysInfo", Variant(mixed));
  a.access.CreateServiceObjects(false);
  EXPECT_EQ(a.access.GetSetting("NTQ002"), "");
  // Stored as "Sys002" and found as "SYS002": lookups ignore case.
  EXPECT_EQ(a.access.GetSetting("SYS002"), "-");
  EXPECT_EQ(a.access.DateSeparator(), "-");
  // No "Sys001" was loaded, so the date type keeps its default of 1.
  EXPECT_EQ(a.access.DateType(), 1);
}

// The dialog opens without its service objects; only the features that need them are off.
TEST(ServerAccess, MissingServiceObjectsDisableOnlyTheirFeatures) {
  Environment env;
  env.host.app->Throws("Com_Counter", "no counter");
  env.host.app->Returns("Com_Validator", Variant(u"not an object"));
  env.host.app->Throws("Com_F2Window", "no lookup");
  auto form = NewDialog(env.host);
  EXPECT_TRUE(form->CounterObject.IsEmpty());
  EXPECT_TRUE(form->ValidatorObject.IsEmpty());
  EXPECT_TRUE(form->LookupObject.IsEmpty());
  // Losing the counter, validator and lookup does not stop the server object from being obtained.
  EXPECT_TRUE(form->ServerObject.IsObject());  // the dialog still opens
  EXPECT_TRUE(form->GetCounterValue("SimpleSQL", Row({"select 1", "c"})).IsEmpty());
  Variant result;
  EXPECT_FALSE(form->CheckCode("INVMB", "01", "A01", false, result));
  EXPECT_TRUE(form->LookupByF2("INVMB", "01", "", "", false).IsEmpty());
  EXPECT_EQ(form->PickDate("20240101", false), "");
  // Without a validator the program register cannot be read, and the program code serves as the
  // name.
  EXPECT_EQ(form->ProgramName(), "PXQR07");
  form->edCode->SetText("kept");
  form->FillPhrase(form->edCode);
  EXPECT_EQ(form->edCode->Text(), "kept");
}

// CheckCode hands ProductID and BaseLimited to the validator as properties. The data source goes
// as the third CheckValue argument.
TEST(ServerAccess, CheckCodePassesTheRightsAndGuardsTheAnswer) {
  Access a;
  a.caller.Rights.BaseLimited = "limit";
  Variant result;
  EXPECT_TRUE(a.access.CheckCode("INVMB", "01", "A01", false, result));
  EXPECT_EQ(result, Row({u"A01", u"Alpha"}));
  EXPECT_EQ(a.host.validator->Prop("ProductID"), Variant(5));
  EXPECT_EQ(a.host.validator->Prop("BaseLimited"), Variant("limit"));
  const Args args = a.host.validator->LastArgs("CheckValue");
  EXPECT_EQ(args[2], Variant("DS1"));
  EXPECT_FALSE(a.access.CheckCode("INVMB", "01", "Z99", false, result));
  // The QueryData path is taken, and with the scripted host it answers false.
  EXPECT_FALSE(a.access.CheckCode("INVMB", "01", "A01", true, result));  // QueryData
  EXPECT_EQ(a.host.validator->CallCount("QueryData"), 1);

  // An answer that is not a boolean counts as failure, just as a thrown error does.
  a.host.validator->Returns("CheckValue", Variant(u"maybe"));
  EXPECT_FALSE(a.access.CheckCode("INVMB", "01", "A01", false, result));
  a.host.validator->Throws("CheckValue", "lost");
  EXPECT_FALSE(a.access.CheckCode("INVMB", "01", "A01", false, result));
  // `objects` holds references to the fixture's fields, so clearing the field removes the
  // validator from the access as well.
  a.validator = Variant();
  EXPECT_FALSE(a.access.CheckCode("INVMB", "01", "A01", false, result));
}

TEST(ServerAccess, ValidateField) {
  Access a;
  Variant result;
  // Column 1 picks that element of the returned row, while column 5 lies outside the row and
  // yields the whole row.
  EXPECT_TRUE(a.access.ValidateField("INVMB", "01", "A01", "E", 1, result));
  EXPECT_EQ(result, Variant(u"Alpha"));
  EXPECT_TRUE(a.access.ValidateField("INVMB", "01", "A01", "E", 5, result));
  EXPECT_EQ(result, Row({u"A01", u"Alpha"}));  // outside the row: the whole row
  const int calls = a.host.validator->CallCount("CheckValue");
  // An empty Variant or empty text passes without asking the validator and shows no message.
  EXPECT_TRUE(a.access.ValidateField("INVMB", "01", Variant(), "E", 1, result));
  EXPECT_TRUE(a.access.ValidateField("INVMB", "01", "", "E", 1, result));
  EXPECT_EQ(a.host.validator->CallCount("CheckValue"), calls);  // empty: not looked up
  EXPECT_EQ(a.messages.MessageIds(), "");

  EXPECT_FALSE(a.access.ValidateField("INVMB", "01", "Z99", "E", 1, result));
  // MessageIds records each raised message with its substituted text id. Kind "E" shows as an
  // error, kind "W" as a warning.
  EXPECT_EQ(a.messages.MessageIds(), "E;000001;I000008 %s; ");
  EXPECT_EQ(a.shown.back().second, mtError);
  EXPECT_FALSE(a.access.ValidateField("INVMB", "01", "Z99", "W", 1, result));
  EXPECT_EQ(a.messages.MessageIds(), "E;000001;I000008 %s; W;000004;I000008 %s; ");
  EXPECT_EQ(a.shown.back().second, mtWarning);

  // Leaving a field for the cancel button checks nothing.
  a.cancelActive = true;
  // With the cancel button active even an unknown code passes, and no third message is shown.
  EXPECT_TRUE(a.access.ValidateField("INVMB", "01", "Z99", "E", 1, result));
  EXPECT_EQ(a.shown.size(), 2u);
}

// On the dialog: leaving a field for its cancel button checks nothing.
TEST(ServerAccess, TheDialogsCancelButtonSkipsTheCheck) {
  Environment env;
  auto form = NewDialog(env.host);
  Variant result;
  // Before Show the cancel button cannot hold focus, so the check runs and fails. After focusing
  // it, the same call passes.
  EXPECT_FALSE(form->ValidateField("INVMB", "01", "Z99", "E", 1, result));
  form->Show();
  form->btnCancel->SetFocus();
  EXPECT_TRUE(form->ValidateField("INVMB", "01", "Z99", "E", 1, result));
}

// The counter name is upper-cased, and the company and data source travel together as a pair in
// the third argument. A thrown error gives an empty Variant.
TEST(ServerAccess, CountersArePassedUpperCasedWithTheCompanyAndDataSource) {
  Access a;
  EXPECT_EQ(a.access.GetCounterValue("SimpleSQL", Row({"select 1", "c"})), Variant(u"0001"));
  EXPECT_EQ(a.host.counter->LastArgs("GetCounter"),
            (Args{Variant("SIMPLESQL"), Row({"select 1", "c"}), Row({"C01", "DS1"})}));
  a.host.counter->Throws("GetCounter", "busy");
  EXPECT_TRUE(a.access.GetCounterValue("X", Variant()).IsEmpty());
}

// Positions 0 to 4 carry table, key, parameters, the `multiple` flag and extra. Positions 5 and 6
// carry company and data source, 7 the window handle, and 10 ProductID. Positions 14 to 16 hold
// the rights, 17 the host application and 18 the user code.
TEST(ServerAccess, LookupSendsTheNineteenElementArray) {
  Access a;
  a.caller.Rights = {"limit", true, false};
  EXPECT_EQ(a.access.LookupByF2("INVMB", "01", "p", "x", true), Row({u"A01", u"Alpha"}));
  const Args args = a.host.lookup->LastArgs("F2GetData");
  ASSERT_EQ(args.size(), 1u);
  ASSERT_TRUE(args[0].IsArray());
  const VarArray& sent = args[0].Array();
  ASSERT_EQ(sent.Low(), 0);
  ASSERT_EQ(sent.High(), 18);
  const Variant expected[19] = {"INVMB",
                                "01",
                                "p",
                                Variant(true),
                                "x",
                                "C01",
                                "DS1",
                                Variant(4242),
                                Variant(1),
                                Variant(false),
                                Variant(5),
                                "",
                                "",
                                "",
                                "limit",
                                Variant(true),
                                Variant(false),
                                a.host.App(),
                                "796"};
  for (int i = 0; i <= 18; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i], expected[i]);
  }
  a.host.lookup->Throws("F2GetData", "window closed");
  EXPECT_TRUE(a.access.LookupByF2("INVMB", "01", "", "", false).IsEmpty());
}

// The dialog hands its own window to the lookup.
TEST(ServerAccess, TheDialogsLookupOpensOverItsWindow) {
  Environment env;
  auto form = NewDialog(env.host);
  form->LookupByF2("INVMB", "01", "p", "x", true);
  // The form's handle arrives widened to a 64-bit integer in position 7.
  EXPECT_EQ(env.host.lookup->LastArgs("F2GetData")[0].Array()[7],
            Variant(static_cast<int64_t>(form->Handle())));
}

TEST(ServerAccess, PhrasesAndDates) {
  Access a;
  EXPECT_EQ(a.access.Phrase(), "phrase");
  // The phrase window opens over the fixture's window handle, passed as the third argument.
  EXPECT_EQ(a.host.lookup->LastArgs("GetPhrase")[2], Variant(4242));
  for (const Variant& answer : {Variant(u""), Row({"x"})}) {
    a.host.lookup->Returns("GetPhrase", answer);
    EXPECT_EQ(a.access.Phrase(), "");
  }

  // The scripted host picks 5 January. The default separator "/" formats it for display.
  EXPECT_EQ(a.access.PickDate("20240101", false), "2024/01/05");
  // The date pick receives one array: the year-month flag, the start date and the data source.
  EXPECT_EQ(a.host.lookup->LastArgs("ShowInputDay"),
            (Args{Row({Variant(false), "20240101", "DS1"})}));
  // A text that is not a stored date starts from today.
  EXPECT_EQ(a.access.PickDate("202401", true), "2024/01");
  EXPECT_EQ(a.host.lookup->LastArgs("ShowInputDay")[0].Array()[1], Variant("20240315"));
  // Blank, unparsable or array answers count as nothing chosen and return the input unchanged.
  for (const Variant& answer : {Variant(u"  "), Variant(u"garbage"), Row({"20240105"})}) {
    SCOPED_TRACE(answer.Dump());
    a.host.lookup->Returns("ShowInputDay", answer);
    EXPECT_EQ(a.access.PickDate("20240101", false), "20240101");
  }
  // Dropping the lookup object makes both the date pick and the phrase answer empty.
  a.access.CreateLookupObject(false);
  EXPECT_EQ(a.access.PickDate("20240101", false), "");
  EXPECT_EQ(a.access.Phrase(), "");
}

// A chosen phrase replaces the control's text; no phrase leaves it.
TEST(ServerAccess, TheDialogsPhraseFillsTheControl) {
  Environment env;
  auto form = NewDialog(env.host);
  form->edCode->SetText("old");
  form->FillPhrase(form->edCode);
  EXPECT_EQ(form->edCode->Text(), "phrase");
  env.host.lookup->Returns("GetPhrase", Variant(u""));
  form->FillPhrase(form->edCode);
  EXPECT_EQ(form->edCode->Text(), "phrase");
}

TEST(ServerAccess, HelpTopics) {
  struct Case {
    const char* code;
    const char* topic;
  } cases[] = {
      {"PXQR07", "12070000"},
      {"PXQB12", "13120000"},
      {"INVAB3", "63B30000"},
      {"ABCMR9", "82R90000"},
      {"PXQT07", ""},
      {"PXQAX1", ""},
      {"PXQ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TfrmBaseGene::HelpTopic(c.code), c.topic) << c.code;

  Access a;
  a.access.CallHelp();
  // CallHelp sends the program's first three characters together with its topic.
  EXPECT_EQ(a.host.app->LastArgs("CallHelp"), (Args{Row({"PXQ", "12070000"})}));
  a.host.app->Throws("CallHelp", "no help file");
  // A host error while opening help is swallowed.
  EXPECT_NO_THROW(a.access.CallHelp());
  a.caller.ProgramCode = "PXQT07";
  a.access.CallHelp();
  // A program with no topic never calls the host, so the count stays at 2.
  EXPECT_EQ(a.host.app->CallCount("CallHelp"), 2);
}

TEST(ServerAccess, ProgramRegister) {
  Access chinese;
  const std::optional<TProgramEntry> entry = chinese.access.ReadProgramRegister();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Name, os::Ansi("采购计划表"));
  EXPECT_TRUE(entry->WantLog);
  // The register is read through the validator with the program code in the fourth argument. The
  // entry comes back through the fifth, which the override below replaces.
  EXPECT_EQ(chinese.host.validator->LastArgs("CheckValue")[3], Row({"PXQR07"}));

  Access english("437");
  EXPECT_EQ(english.access.ReadProgramRegister()->Name, "Purchase Plan");

  // A row too short, not a row, or no validator: not registered.
  for (const Variant& row : {Row({u"Name"}), Variant(u"Name")}) {
    Access a;
    a.host.validator->On("CheckValue", [row](Args& args) {
      args[4] = row;
      return Variant(true);
    });
    EXPECT_FALSE(a.access.ReadProgramRegister());
  }
  // Without service objects there is no validator, so no entry is found.
  Access none("936", false);
  EXPECT_FALSE(none.access.ReadProgramRegister());
}

TEST(ServerAccess, SelectionPanelLookups) {
  Environment env;
  auto form = NewDialog(env.host);
  auto* panel = new controls::TSelectPanel(form.get());
  panel->SetName("sp01");
  panel->SetParent(form.get());
  // Two rows come back: one with five columns and one with a single column.
  env.host.lookup->Returns(
      "F2GetData", Variant(VarArray::Of({Row({"A01", "Alpha", "a", "b", "c"}), Row({"B02"})})));
  form->FillPanelFromLookup(panel->ListBox, "INVMB", "01", false, "", "");
  ASSERT_EQ(panel->Items()->Count(), 2);
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), "A01");
  // A list item shows the first column as its caption and keeps at most three more as sub-items.
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Count(), 3);  // four columns at most
  // Filling a list box asks the lookup for multiple rows.
  EXPECT_TRUE(env.host.lookup->LastArgs("F2GetData")[0].Array()[3].ToBool());

  panel->Items()->Clear();
  panel->SetUseDiscard(true);
  panel->SetDiscard("-");
  form->FillPanelFromLookup(panel->ListBox, "INVMB", "01", true, "", "");
  // With UseDiscard set and true passed, the caption joins every column with the discard text "-".
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), "A01-Alpha-a-b-c");

  env.host.lookup->Returns("F2GetData", Row({"A01", "Alpha"}));
  form->FillPanelFromLookup(panel->edBegin, "INVMB", "01", false, "", "");
  EXPECT_EQ(panel->edBegin->Text(), "A01-Alpha");
  panel->SetUseDiscard(false);
  form->FillPanelFromLookup(panel->edFinal, "INVMB", "01", false, "", "");
  EXPECT_EQ(panel->edFinal->Text(), "A01");
  // Filling an edit asks for a single row, and without UseDiscard only the code is shown.
  EXPECT_FALSE(env.host.lookup->LastArgs("F2GetData")[0].Array()[3].ToBool());
  env.host.lookup->Returns("F2GetData", Variant());
  form->FillPanelFromLookup(panel->edFinal, "INVMB", "01", false, "", "");
  EXPECT_EQ(panel->edFinal->Text(), "A01");  // nothing chosen

  const int lookups = env.host.lookup->CallCount("F2GetData");
  // edCode belongs to no selection panel, so no lookup is made and an error box is shown instead.
  form->FillPanelFromLookup(form->edCode, "INVMB", "01", false, "", "");
  EXPECT_EQ(env.host.lookup->CallCount("F2GetData"), lookups);
  EXPECT_EQ(env.app->Boxes().back().Request.Type, mtError);
}

// A Big5 interface on a GB2312 database: once the form is converted, texts from the server are
// shown in Big5 and texts sent to it go back to GB2312; catalogue texts are always converted.
TEST(ServerAccess, Big5InterfaceConvertsTextsBothWays) {
  Environment env("950");
  auto form = NewDialog(env.host);
  // The dialog has a translator between the interface and database code pages.
  ASSERT_TRUE(form->NtConverter->HasTranslator());
  const std::string gbCompany = os::Ansi("示范公司");
  const std::string big5Company = *os::WideToMultiByte(950, u"示範公司");
  EXPECT_EQ(form->GetSetting("NTQ002"), gbCompany);
  form->ConvertOnce();
  // Until ConvertOnce the setting keeps the database's GB2312 bytes. After it, the value is shown
  // in Big5.
  EXPECT_EQ(form->GetSetting("NTQ002"), big5Company);

  Variant result;
  form->CheckCode("INVMB", "01", Variant(big5Company), false, result);
  // A Big5 value sent to the validator is converted back to GB2312.
  EXPECT_EQ(env.host.validator->LastArgs("CheckValue")[3], Variant(gbCompany));

  env.host.app->Returns("GetMessage", Variant(os::Utf8ToWide("找不到资料")));
  EXPECT_EQ(form->GetMessageText("I", "000008"), *os::WideToMultiByte(950, u"找不到資料"));
}

}  // namespace
}  // namespace pxq::dialog
