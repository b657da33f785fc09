/*
 * Tests the dialog's initialisation from the host and its ways of reaching the application server,
 * using NewDialog over an Environment of scripted host, counter, validator and server objects.
 * Each test checks the result through the dialog's accessors, the recorded message identifiers,
 * the boxes the application showed, its pending messages and counters the environment keeps, such
 * as servers created and sockets opened. Tests that switch the process's ANSI code page save it
 * first and set it back at the end.
 */
#include "lib/dialog/base_gene.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/test_support.h"
#include "lib/util/dates.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "platform/vcl/listview.h"
#include "testing/testing.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;
using testing::HostParams;
using testing::NewDialog;
using testing::TfrmStandInReport;

// The default Environment hands over user "796", company "C01", data source "DS1", window 77 and a
// register row with logging on. Its server address is local, so this test also covers the
// in-process server path.
TEST(TfrmBaseGene, InitialisesFromTheHostWithAnInProcessServer) {
  Environment env;
  auto form = NewDialog(env.host);
  EXPECT_EQ(form->MessageIds(), "");
  EXPECT_EQ(form->UserCode(), "796");
  EXPECT_EQ(form->CompanyCode(), "C01");
  EXPECT_EQ(form->DataSourceCode(), "DS1");
  EXPECT_EQ(form->HostWindow, 77u);
  EXPECT_EQ(form->ProgramCode(), "PXQR07");
  EXPECT_EQ(form->ServerClassName(), "PXQR07S.Class1");
  EXPECT_EQ(form->ProgramName(), os::Ansi("采购计划表"));
  EXPECT_TRUE(form->WantLog());
  EXPECT_EQ(form->CompanyName(), os::Ansi("示范公司"));
  EXPECT_EQ(form->VersionType, 2);
  EXPECT_EQ(form->ProductID, 5);
  EXPECT_EQ(form->OptionCount, 1);
  EXPECT_TRUE(form->LookupObject.IsObject());
  EXPECT_EQ(form->afterConnectCalls, 1);

  // "127.0.0.1": the server class is created here by name; no socket is opened.
  EXPECT_TRUE(form->LocalServer());
  EXPECT_EQ(env.serversCreated, 1);
  EXPECT_EQ(form->ServerObject, testing::FakeHost::Of(env.server));
  EXPECT_EQ(form->MainMidas->Address(), "127.0.0.1");
  EXPECT_EQ(form->MainMidas->Port(), 211);
  EXPECT_EQ(form->MainMidas->SocketsOpened(), 0);

  // The settings are read once.
  form->GetSetting("");
  // The settings were loaded during initialisation, so GetSetting("") must not ask the counter
  // again: GetSysInfo stays at one call.
  EXPECT_EQ(env.host.counter->CallCount("GetSysInfo"), 1);

  // Initialisation happens once.
  EXPECT_FALSE(form->InitFromHost(Variant(VarArray::Of({"x", "y", "z", 1, 2}))));
  EXPECT_EQ(form->CompanyCode(), "C01");
  EXPECT_EQ(env.serversCreated, 1);
}

// A dialog created on a Big5 system takes the process's date separator from the locale ("/"
// from the C locale's "%m/%d/%y"); on another system the separator is left as it is.
TEST(TfrmBaseGene, ABig5SystemTakesTheLocalesDateSeparator) {
  // SetAnsiCodePage changes state for the whole process, so the current page is saved and set back
  // after the loop.
  const int ansi = os::AnsiCodePage();
  pxq::testing::ScopedEnv locale("LC_ALL", "C");
  for (const auto& [codePage, expected] : {std::pair{950, '/'}, std::pair{936, '-'}}) {
    SCOPED_TRACE(codePage);
    os::SetAnsiCodePage(codePage);
    Environment env(std::to_string(codePage));
    // The separator is preset to '-' so the two cases can be told apart: on 950 it must become '/'
    // from the C locale, and on 936 it must stay '-'.
    util::SetProcessDateSeparator('-');
    auto form = NewDialog(env.host, false);
    EXPECT_EQ(form->SystemCodePage(), std::to_string(codePage));
    EXPECT_EQ(util::ProcessDateSeparator(), expected);
  }
  os::SetAnsiCodePage(ansi);
}

TEST(TfrmBaseGene, SchemeRowsComeThroughTheConnection) {
  Environment env;
  // The scripted provider answers with field descriptions (name, type, size) and the rows. The
  // rows are sent as "s2" then "s1", so a first record of "s1" shows that the data set sorted
  // them.
  env.server->On("AS_GetRecords", [](Args& a) {
    EXPECT_EQ(a[0], Variant("pvdConSave"));
    const Variant fields(VarArray::Of({Variant(VarArray::Of({"NCONDITION", "string", 40})),
                                       Variant(VarArray::Of({"CREATOR", "string", 10})),
                                       Variant(VarArray::Of({"PROGRAMME", "string", 10}))}));
    const Variant rows(VarArray::Of({Variant(VarArray::Of({"s2", "796", "PXQR07"})),
                                     Variant(VarArray::Of({"s1", "796", "PXQR07"}))}));
    return Variant(VarArray::Of({fields, rows}));
  });
  auto form = NewDialog(env.host);
  form->ClientDataSet1->Open();
  EXPECT_EQ(form->ClientDataSet1->RecordCount(), 2);
  EXPECT_EQ(form->ClientDataSet1->FieldByName("NCONDITION").AsString(), "s1");  // index order
}

TEST(TfrmBaseGene, RemoteServerWithoutTransportIsReportedAndClosesTheDialog) {
  // Code page "936" and a remote address, with no socket transport installed, so the connection
  // cannot be made.
  Environment env("936", "10.0.0.5");
  auto form = NewDialog(env.host, false);
  Application().ClearMessages();
  EXPECT_FALSE(form->InitFromHost(HostParams()));
  // "E;-1" holds the run-time error text (the unconnected address and port); "E;000006" follows it
  // as the failure of initialisation.
  EXPECT_EQ(form->MessageIds(), "E;-1; E;000006; ");
  EXPECT_NE(form->MessageTexts().find("10.0.0.5:211 not connected"), std::string::npos);
  EXPECT_FALSE(form->LocalServer());
  EXPECT_TRUE(form->ServerObject.IsEmpty());
  // Only the error box is shown, one box in all.
  ASSERT_EQ(env.app->Boxes().size(), 1u);
  EXPECT_EQ(env.app->Boxes()[0].Request.Type, mtError);
  // The button-up message after the box, and the close request.
  EXPECT_EQ(Application().PendingMessages(), 2u);
  EXPECT_EQ(env.serversCreated, 0);
}

TEST(TfrmBaseGene, UnregisteredServerClass) {
  Environment env;
  // Registering nullptr removes the server class. The address is still local, so creation is tried
  // in this process and fails, and the message text names the missing class.
  RegisterAutoClass(boundary::host::kAppServerClass, nullptr);
  auto form = NewDialog(env.host, false);
  EXPECT_FALSE(form->InitFromHost(HostParams()));
  EXPECT_EQ(form->MessageIds(), "E;-1; E;000006; ");
  EXPECT_NE(form->MessageTexts().find(boundary::host::kAppServerClass), std::string::npos);
  EXPECT_TRUE(form->LocalServer());
}

TEST(TfrmBaseGene, RemoteServerThroughTheSocketTransport) {
  Environment env("936", "appsrv");
  auto remote = ScriptedObject::Create("Remote");
  std::string seen;
  // The transport records the address, port and server class it was asked for, then hands back the
  // scripted remote object.
  SetSocketTransport([&](const std::string& address, int port, const std::string& server) {
    seen = address + ":" + std::to_string(port) + "/" + server;
    return std::static_pointer_cast<AutoObject>(remote);
  });
  auto form = NewDialog(env.host);
  // The hook is cleared at once so that no transport remains for later tests.
  SetSocketTransport(nullptr);
  EXPECT_EQ(seen, "appsrv:211/ReportCounterS.dmReportCounter");
  EXPECT_EQ(form->ServerObject, testing::FakeHost::Of(remote));
  EXPECT_FALSE(form->LocalServer());
  EXPECT_EQ(form->MainMidas->SocketsOpened(), 1);
  // Closing the connection must close the one socket it opened.
  form->MainMidas->Close();
  EXPECT_EQ(form->MainMidas->SocketsClosed(), 1);
}

TEST(TfrmBaseGene, HostArrayWithoutElementFour) {
  Environment env;
  auto form = NewDialog(env.host, false);
  Application().ClearMessages();
  // A host array too short to hold element four: the window stays 0, "E;000038" is recorded, and
  // then the failure "E;000006".
  EXPECT_FALSE(form->InitFromHost(HostParams(2)));
  EXPECT_EQ(form->HostWindow, 0u);
  // The recorded message also stops the connection set-up.
  EXPECT_EQ(form->MessageIds(), "E;000038; E;000006; ");
  // Both recorded messages are shown, each in its own box.
  EXPECT_EQ(env.app->Boxes().size(), 2u);
  EXPECT_GE(Application().PendingMessages(), 1u);
  EXPECT_EQ(env.serversCreated, 0);
}

TEST(TfrmBaseGene, DialogOfAnotherProgram) {
  Environment env;
  auto form = NewDialog(env.host, false);
  // Under another program's form name, InitFromHost still returns true. It records "E;000036" and
  // never creates a server.
  form->SetName("frmInv001");
  EXPECT_TRUE(form->InitFromHost(HostParams()));
  EXPECT_EQ(form->MessageIds(), "E;000036; ");
  EXPECT_EQ(env.serversCreated, 0);
}

TEST(TfrmBaseGene, BadHostInputIsRecordedNotRaised) {
  Environment env;
  // Each malformed input must return false without throwing and record "E;-1". The inputs are an
  // empty Variant, a scalar, an empty array, a two-element array, and a full array whose window is
  // a wide text and whose extra value is empty.
  for (const Variant& params :
       {Variant(), Variant("796"), Variant(VarArray(0, 1, 0, 4)),
        Variant(VarArray::Of({"796", "C01"})),
        Variant(VarArray::Of({"796", "C01", "DS1", Variant(u"window"), Variant()}))}) {
    SCOPED_TRACE(params.Dump());
    auto form = NewDialog(env.host, false);
    bool ok = true;
    EXPECT_NO_THROW(ok = form->InitFromHost(params));
    EXPECT_FALSE(ok);
    EXPECT_NE(form->MessageIds().find("E;-1; "), std::string::npos);
  }
}

TEST(TfrmBaseGene, MissingConfigurationIsRaisedByItsIdentifier) {
  Environment env;
  pxq::testing::TempDir empty;
  // The registry root is pointed at an empty temporary directory, so no client configuration
  // exists. Its identifier "E;000015" is raised before the failure "E;000006".
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", empty.path().string());
  auto form = NewDialog(env.host, false);
  EXPECT_FALSE(form->InitFromHost(HostParams()));
  EXPECT_EQ(form->MessageIds(), "E;000015; E;000006; ");
}

// The code is the library's base name, upper-cased, without its extension and its trailing program
// letter (a test program drops one more). A name of six characters or fewer, such as "Pxq", only
// loses its extension.
TEST(TfrmBaseGene, ProgramCodeFromTheLibraryName) {
  Environment env;
  struct Case {
    const char* path;
    const char* code;
  } cases[] = {
      {"/opt/corvane/C_PKG/PXQR07C.DLL", "PXQR07"},
      {"pxqr07c.so", "PXQR07"},
      {"/tmp/PXQR07CT.exe", "PXQR07"},  // a test program: one more character goes
      {"/tmp/Pxq.dll", "PXQ"},          // at least six characters are kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto form = NewDialog(env.host, false);
    form->SetModulePath(c.path);
    form->InitFromHost(HostParams());
    EXPECT_EQ(form->ProgramCode(), c.code);
  }
}

TEST(TfrmBaseGene, AStandAloneProgramCreatesItsOwnHost) {
  Environment env;
  // The host application class is registered only for the self-initialisation inside
  // SetModulePath. It is removed straight afterwards, so later steps can rely only on the host
  // created then.
  RegisterAutoClass("VantorWorkCenter.Manager",
                    [&] { return std::static_pointer_cast<AutoObject>(env.host.app); });
  std::unique_ptr<TfrmStandInReport> form(CreateForm<TfrmStandInReport>(nullptr));
  // A module that is not a shared library initialises itself at once.
  form->SetModulePath("/tmp/PXQR07CT");
  RegisterAutoClass("VantorWorkCenter.Manager", nullptr);
  EXPECT_EQ(form->UserCode(), "796");
  EXPECT_EQ(form->CompanyCode(), "SDTest60");
  EXPECT_EQ(form->DataSourceCode(), "SDTest60");
  EXPECT_EQ(form->ProgramCode(), "PXQR07");
  // Its own parameters are complete: the dialog stays open.
  EXPECT_EQ(form->MessageIds(), "");
  EXPECT_EQ(form->HostWindow, 0u);
  // The stand-alone dialog is already initialised, so a host's parameters are refused.
  EXPECT_FALSE(form->InitFromHost(HostParams()));
  // The name from the program register, marked as the program version.
  EXPECT_EQ(form->ProgramName(), os::Ansi("采购计划表[您现在运行的是Exe版本!]"));
  EXPECT_EQ(form->CompanyName(), os::Ansi("示范公司"));
}

// The stand-alone program's mark ends its name once: also after a host's condition set had the
// name, a system text with its mark, converted to Big5 on a Big5 system.
TEST(TfrmBaseGene, TheStandAloneMarkEndsTheNameOnce) {
  const int ansi = os::AnsiCodePage();
  for (const int codePage : {936, 950}) {
    SCOPED_TRACE(codePage);
    os::SetAnsiCodePage(codePage);
    Environment env(std::to_string(codePage));
    RegisterAutoClass("VantorWorkCenter.Manager",
                      [&] { return std::static_pointer_cast<AutoObject>(env.host.app); });
    std::unique_ptr<TfrmStandInReport> form(CreateForm<TfrmStandInReport>(nullptr));
    form->SetModulePath("/tmp/PXQR07CT");
    RegisterAutoClass("VantorWorkCenter.Manager", nullptr);
    // The mark is taken in the system code page, the form in which the program name carries it.
    const std::string mark = os::SystemText("[您现在运行的是Exe版本!]");
    const std::string registered = form->ProgramName();
    ASSERT_GT(registered.size(), mark.size());
    EXPECT_EQ(registered.find(mark), registered.size() - mark.size());

    // A condition set with an empty flag and mode 0. Modes 1 and 2 would press OK and modes above
    // 2 would call RunWithMode, so mode 0 only applies the set.
    form->ApplyExternalConditions(Variant(VarArray::Of({Variant(), Variant(VarArray::Of({0}))})));
    const std::string name = form->ProgramName();
    // On code page 950 the expected name and mark are the registered ones converted from GB to
    // Big5 exactly once. On 936 they are unchanged.
    const std::string shownMark = codePage == 950 ? form->NtConverter->GbToBig5(mark) : mark;
    EXPECT_EQ(name, codePage == 950 ? form->NtConverter->GbToBig5(registered) : registered);
    EXPECT_EQ(name.find(shownMark), name.size() - shownMark.size());
    if (codePage == 950) {
      // The caption starts with the name, followed directly by the bracket that opens the company
      // name.
      EXPECT_EQ(form->Caption().rfind(name + "[", 0), 0u);
    }
  }
  os::SetAnsiCodePage(ansi);
}

// The controller chains its notifications onto the dialog's show and destroy events: the host
// is told that the dialog is shown once it is ready (caption, converted texts, scheme list), and
// that it is destroyed once it has let go of the server and the host's objects, while its
// identity can still be read.
TEST(TfrmBaseGene, TheDialogsOwnShowAndDestroyLogicComeBeforeItsEvents) {
  Environment env;
  auto form = NewDialog(env.host);
  boundary::ConditionDialog& dialog = form->Boundary();
  TfrmStandInReport* raw = form.get();
  std::vector<std::string> seen;
  // Each handler records the dialog's state at the moment its event fires, not afterwards.
  dialog.SetEventHandler(boundary::DialogEvent::Show, [&](void*) {
    seen.push_back("shown: " + raw->Caption() + (raw->Converted() ? " converted" : "") +
                   (raw->lstCondition->Columns()->Count() == 2 ? " listed" : ""));
  });
  dialog.SetEventHandler(boundary::DialogEvent::Destroy, [&](void*) {
    seen.push_back(
        std::string("destroyed: ") +
        (raw->ServerObject.IsEmpty() && raw->CounterObject.IsEmpty() ? "released" : "holding") +
        " " + dialog.UserCode() + " " + dialog.ProgramCode());
  });
  form->Show();
  // Destroying the form raises the Destroy event. By then the server and counter objects must be
  // released, while the user and program codes can still be read.
  form.reset();
  const std::string caption = os::Ansi("采购计划表") + "[" + os::Ansi("示范公司") + "]";
  EXPECT_EQ(seen, (std::vector<std::string>{"shown: " + caption + " converted listed",
                                            "destroyed: released 796 PXQR07"}));
}

TEST(TfrmBaseGene, ProgramRegister) {
  {
    // A separate Environment with code page "437" is used, so the register row's English name is
    // chosen.
    Environment env("437");
    auto form = NewDialog(env.host);
    EXPECT_EQ(form->ProgramName(), "Purchase Plan");  // the English name, element 7
  }
  Environment env;
  struct Case {
    const char* what;
    std::function<void(ScriptedObject&)> validator;
  } cases[] = {
      {"raises", [](ScriptedObject& v) { v.Throws("CheckValue", "no register"); }},
      {"not found", [](ScriptedObject& v) { v.Returns("CheckValue", Variant(false)); }},
      {"short row",
       [](ScriptedObject& v) {
         v.On("CheckValue", [](Args& a) {
           a[4] = Variant(VarArray::Of({"Name"}));
           return Variant(true);
         });
       }},
      {"scalar row",
       [](ScriptedObject& v) {
         v.On("CheckValue", [](Args& a) {
           a[4] = Variant("Name");
           return Variant(true);
         });
       }},
  };
  // Each case changes the shared validator's CheckValue: it throws, finds nothing, or returns a
  // row that is too short or not an array. Any of these leaves the program name equal to the
  // program code and logging off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.validator(*env.host.validator);
    auto form = NewDialog(env.host);
    EXPECT_EQ(form->ProgramName(), "PXQR07");
    EXPECT_FALSE(form->WantLog());
  }
}

// A Big5 system with a Big5 interface and the GB2312 database: the names the server answers as
// wide texts and the texts written in the code (the scheme list's headers, the delete question)
// reach the dialog in Big5, converted once.
TEST(TfrmBaseGene, TextsReachABig5SystemConvertedOnce) {
  pxq::testing::ScopedCodePage system(950);
  Environment env("950");
  // Turns a UTF-8 literal into code page 950 bytes through wide text, so the expectations can be
  // compared byte for byte with the dialog's texts.
  auto big5 = [](std::string_view utf8) { return *os::WideToMultiByte(950, os::Utf8ToWide(utf8)); };
  // A two-by-one settings array: element (0,0) holds the setting name and element (1,0) its
  // wide-text value, here the company name.
  VarArray settings(0, 1, 0, 0);
  settings.At(0, 0) = Variant(u"NTQ002");
  settings.At(1, 0) = Variant(os::Utf8ToWide("示范电子股份有限公司"));
  env.host.counter->Returns("GetSysInfo", Variant(settings));
  env.server->Returns("LoadTable", Variant(u""));
  env.server->On("AS_GetRecords", [](Args&) {
    const Variant fields(VarArray::Of({Variant(VarArray::Of({"NCONDITION", "string", 40})),
                                       Variant(VarArray::Of({"CREATOR", "string", 10})),
                                       Variant(VarArray::Of({"PROGRAMME", "string", 10}))}));
    // The scheme's fields come back as wide texts, which must be converted to the system code page
    // once.
    const Variant rows(VarArray::Of({Variant(VarArray::Of({u"月初采购", u"796", u"PXQR07"}))}));
    return Variant(VarArray::Of({fields, rows}));
  });
  auto form = NewDialog(env.host);
  form->Show();

  EXPECT_EQ(form->Caption(), big5("採購計劃表[示範電子股份有限公司]"));
  TListView& list = *form->lstCondition;
  ASSERT_EQ(list.Columns()->Count(), 2);
  EXPECT_EQ(list.Columns()->Items(0)->Caption(), big5("方案名稱"));
  EXPECT_EQ(list.Columns()->Items(1)->Caption(), big5("創建時間"));
  ASSERT_EQ(list.Items()->Count(), 1);
  EXPECT_EQ(list.Items()->Item(0)->Caption(), big5("月初採購"));

  list.SetSelected(list.Items()->Item(0));
  // The answer is No, so nothing is deleted. Only the question's text is checked.
  env.app->AnswerNext(mrNo);
  form->btnDelete->Click();
  ASSERT_FALSE(env.app->Boxes().empty());
  // The delete question is the catalogue phrase followed directly by the selected scheme's name,
  // both in Big5.
  EXPECT_EQ(env.app->Boxes().back().Request.Text, big5("確實要刪除此方案嗎？月初採購"));
}

}  // namespace
}  // namespace pxq::dialog
