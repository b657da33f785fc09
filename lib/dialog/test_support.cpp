#include "lib/dialog/test_support.h"

#include "lib/boundary/host_calls.h"
#include "lib/util/dates.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"

namespace pxq::dialog::testing {

// dir_ is declared before registry_, so its path is ready when the registry root variable is
// pointed at it.
Installation::Installation(std::string_view uiCodePage, std::string_view serverAddress, int port,
                           std::string_view dbCodePage)
    : registry_("PXQ_REGISTRY_ROOT", (dir_.path() / "registry").string()) {
  // ClientPath names the temporary folder, which is where CorvaneC.ini and the MultiLanguage
  // folder are written.
  pxq::testing::WriteRegistryKey(dir_.path() / "registry", "Software\\NTQ\\Corvane",
                                 "ClientPath=" + dir_.path().string() + "\nProfileType=0\n");
  pxq::testing::WriteFile(dir_ / "CorvaneC.ini",
                          "[CodePage]\nUICodePage=" + std::string(uiCodePage) +
                              "\nDBCodePage=" + std::string(dbCodePage) +
                              "\n[Server Information]\nComputerName=" + std::string(serverAddress) +
                              "\nServerPort=" + std::to_string(port) + "\n");
}

void Installation::WriteLanguageFile(std::string_view code, std::string_view package,
                                     std::string_view xml) {
  pxq::testing::WriteFile(dir_ / "MultiLanguage" / code / (std::string(package) + ".Lng"), xml);
}

void Installation::InstallLanguageFiles(const std::filesystem::path& dataDir, std::string_view code,
                                        std::initializer_list<const char*> classes) {
  for (const char* cls : classes) {
    const std::filesystem::path file = dataDir / "lang" / code / (std::string(cls) + ".Lng");
    // Missing files are skipped without error, so the class list may name forms that ship no
    // language file.
    if (std::filesystem::exists(file)) WriteLanguageFile(code, cls, pxq::testing::ReadFile(file));
  }
}

FakeHost::FakeHost() {
  // GetMessage joins its first two arguments and " %s"; for example the arguments "E" and "12"
  // give "E12 %s", so message texts in tests are predictable.
  app->On("GetMessage", [](Args& a) { return Variant(a[0].ToWide() + a[1].ToWide() + u" %s"); });
  app->Returns("Com_Counter", Of(counter));
  app->Returns("Com_Validator", Of(validator));
  app->Returns("Com_F2Window", Of(lookup));
  app->Prop("VersionType") = Variant(2);
  app->Prop("ProductID") = Variant(5);
  app->Returns("CallHelp", Variant());

  // The bounds give the first index 0..1 and the second 0..2; entries are set as At(column, row),
  // with column 0 holding setting codes and column 1 their values, over three rows.
  VarArray settings(0, 1, 0, 2);
  settings.At(0, 0) = Variant(u"NTQ002");
  settings.At(1, 0) = Variant(os::Utf8ToWide("示范公司"));
  settings.At(0, 1) = Variant(u"Sys001");
  settings.At(1, 1) = Variant(u"1");
  settings.At(0, 2) = Variant(u"SYS007");
  settings.At(1, 2) = Variant(u"Brand");
  counter->Returns("GetSysInfo", Variant(settings));
  counter->Returns("GetCounter", Variant(u"0001"));

  // The program register knows PXQR07; other codes are unknown.
  validator->On("CheckValue", [](Args& a) {
    // The first argument "ADMMB" answers a register row through the out-parameter a[4]; a fourth
    // argument "A01" answers a code and name pair; any other input reports false.
    if (a[0].ToAnsi() == "ADMMB") {
      a[4] = Variant(VarArray::Of({Variant(os::Utf8ToWide("采购计划表")), u"x", u"x", u"x", u"Y",
                                   u"x", u"x", u"Purchase Plan"}));
      return Variant(true);
    }
    if (a[3].ToAnsi() == "A01") {
      a[4] = Variant(VarArray::Of({u"A01", u"Alpha"}));
      return Variant(true);
    }
    return Variant(false);
  });
  validator->Returns("QueryData", Variant(false));

  lookup->Returns("GetPhrase", Variant(u"phrase"));
  lookup->Returns("ShowInputDay", Variant(u"20240105"));
  lookup->Returns("F2GetData", Variant(VarArray::Of({u"A01", u"Alpha"})));
}

Environment::Environment(std::string_view uiCodePage, std::string_view serverAddress,
                         std::string_view dbCodePage)
    : installation(uiCodePage, serverAddress, 211, dbCodePage),
      processDateSeparator(util::ProcessDateSeparator()) {
  // Every creation of the server class returns the same scripted server and increments
  // serversCreated, so tests can count how often a connection created it.
  RegisterAutoClass(boundary::host::kAppServerClass, [this] {
    ++serversCreated;
    return std::static_pointer_cast<AutoObject>(server);
  });
}

Environment::~Environment() {
  // The registered lambda captures this, so it is removed before the Environment goes away; a
  // later creation would otherwise use a destroyed object.
  RegisterAutoClass(boundary::host::kAppServerClass, nullptr);
  util::SetProcessDateSeparator(processDateSeparator);
}

FakeHost::~FakeHost() {
  for (const auto& object : {app, counter, validator, lookup}) object->ClearCalls();
}

Variant HostParams(int highBound) {
  // A larger highBound pads with empty Variants and a smaller one truncates; for example,
  // highBound 2 keeps only user, company and data source.
  std::vector<Variant> all{"796", "C01", "DS1", Variant(77), Variant(u"extra")};
  all.resize(static_cast<size_t>(highBound + 1));
  return Variant(VarArray::Of(all));
}

PXQ_REGISTER_CLASS(TfrmStandInReport, TfrmBaseGene)
void TfrmStandInReport::DefineClass(vcl::TClassBuilder<TfrmStandInReport>& c) {
  c.Description("inherited frmPxqr07: TfrmStandInReport\nend\n");
}

TfrmStandInReport::TfrmStandInReport(vcl::TComponent* owner) : TfrmBaseGene(owner) {
  // The description adds no controls, so the name and edCode are set up in code.
  SetName("frmPxqr07");
  edCode = new vcl::TEdit(this);
  edCode->SetName("edCode");
  edCode->SetParent(this);
}

void TfrmStandInReport::DescribeProgram() {
  TfrmBaseGene::DescribeProgram();
  // Keeps the base description and adds the lookup-window option on top of it.
  OptionFlags |= kOptionLookupWindows;
}

void TfrmStandInReport::AfterConnect(TSocketConnection* connection) {
  ++afterConnectCalls;
  // Points the connection at the server class registered in-process and counts the calls so tests
  // can check the hook ran.
  connection->SetServerName(boundary::host::kAppServerClass);
}

std::unique_ptr<TfrmStandInReport> NewDialog(const FakeHost& host, bool init) {
  std::unique_ptr<TfrmStandInReport> form(vcl::CreateForm<TfrmStandInReport>(nullptr));
  // Module path and host are set before InitFromHost, following the controller's order; with init
  // false the dialog is returned uninitialised, so a test can call InitFromHost itself.
  form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
  form->SetHostApp(host.App());
  if (init) form->InitFromHost(HostParams());
  return form;
}

}  // namespace pxq::dialog::testing
