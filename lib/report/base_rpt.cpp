#include "lib/report/base_rpt.h"

#include "lib/report/running_win.h"

namespace pxq::report {

using namespace vcl;

TfrmBaseRpt::TfrmBaseRpt(TComponent* owner) : options::TfrmBaseOpt(owner) {}

TfrmBaseRpt::~TfrmBaseRpt() = default;

void TfrmBaseRpt::FindComponents() {}
void TfrmBaseRpt::DoCreate() {
  FindComponents();
  options::TfrmBaseOpt::DoCreate();
}
void TfrmBaseRpt::DoShow() { options::TfrmBaseOpt::DoShow(); }
void TfrmBaseRpt::Notification(TComponent* c, TOperation op) {
  options::TfrmBaseOpt::Notification(c, op);
}

void TfrmBaseRpt::SetExtName(std::string_view text) { extName_ = std::string(text); }
std::string TfrmBaseRpt::ReportNumber(std::string_view jobText) {
  return std::string(jobText.substr(0, 8)) + "0001";
}

void TfrmBaseRpt::LayoutSystemPage() { options::TfrmBaseOpt::LayoutSystemPage(); }
void TfrmBaseRpt::DescribeProgram() { options::TfrmBaseOpt::DescribeProgram(); }
bool TfrmBaseRpt::SubmitJob(const Variant&, const std::string&, const Variant&, int, const Variant&,
                            const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&) {
  return false;
}
bool TfrmBaseRpt::InitFromHost(const Variant& params) {
  return options::TfrmBaseOpt::InitFromHost(params);
}
bool TfrmBaseRpt::FillOptionInfo(VarArray& info, int n) {
  return options::TfrmBaseOpt::FillOptionInfo(info, n);
}
bool TfrmBaseRpt::FillEnvironment(VarArray& environment, int count) {
  return options::TfrmBaseOpt::FillEnvironment(environment, count);
}
bool TfrmBaseRpt::FillOptionTexts(VarArray& texts, int n) {
  return options::TfrmBaseOpt::FillOptionTexts(texts, n);
}
bool TfrmBaseRpt::RunWithMode(int mode) { return options::TfrmBaseOpt::RunWithMode(mode); }
void TfrmBaseRpt::HandleF2Key(Word key, TControl* control) {
  options::TfrmBaseOpt::HandleF2Key(key, control);
}
void TfrmBaseRpt::ListStateControls() { options::TfrmBaseOpt::ListStateControls(); }
bool TfrmBaseRpt::SubmitBackgroundJob() { return false; }

void TfrmBaseRpt::btnQueryClick(TObject*) {}
void TfrmBaseRpt::btnDesignClick(TObject*) {}
void TfrmBaseRpt::btnWebDesignClick(TObject*) {}
void TfrmBaseRpt::btnPeriodRptClick(TObject* sender) { btnPeriodClick(sender); }
void TfrmBaseRpt::OutputClick(TObject*) {}
void TfrmBaseRpt::CodeEnter(TObject*) {}
void TfrmBaseRpt::CodeExit(TObject*) {}

std::string TfrmBaseRpt::RegisterJob() { return "ERROR"; }
bool TfrmBaseRpt::RunLibrary(const std::string&) { return false; }
void TfrmBaseRpt::LoadNoteDefaults() {}
void TfrmBaseRpt::ApplyDirectQueryRule() {}
void TfrmBaseRpt::ShowRunningWindow() {}
void TfrmBaseRpt::CloseRunningWindow() {}
std::string TfrmBaseRpt::RptText(std::string_view, std::string_view defaultText) const {
  return std::string(defaultText);
}
void TfrmBaseRpt::ShowFailedReason(std::string_view) {}
bool TfrmBaseRpt::OpenInQueueManager(const std::string&) { return false; }
bool TfrmBaseRpt::OpenWebReport(const std::string&) { return false; }

}  // namespace pxq::report
