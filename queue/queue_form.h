// TfrmQueueManagerC: the job queue window. The jobs of the user in a grid (QueueModel), the
// filters and the search box above it, the chosen job's details below it with its output
// files, the actions, the message inbox and a line that says how the last action went.
// The form is the UI model's; the Qt view shows it (queue_window.h runs it in pxhost).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/dialog/nt_form.h"
#include "platform/vcl/align_grid.h"
#include "platform/vcl/stdctrls.h"
#include "queue/queue_model.h"

namespace pxq::queue {

class TfrmQueueManagerC : public dialog::TNTForm {
  PXQ_CLASS(TfrmQueueManagerC)
 public:
  explicit TfrmQueueManagerC(vcl::TComponent* owner);

  vcl::TLabel *lblStatus = nullptr, *lblProgram = nullptr, *lblFrom = nullptr, *lblTo = nullptr,
              *lblSearch = nullptr, *lblInbox = nullptr, *lblOutputs = nullptr,
              *lblMessages = nullptr, *lblResult = nullptr;
  vcl::TComboBox *cboStatus = nullptr, *cboOutputs = nullptr, *cboInbox = nullptr;
  vcl::TEdit *edProgram = nullptr, *edFrom = nullptr, *edTo = nullptr, *edSearch = nullptr;
  vcl::TStringAlignGrid* grJobs = nullptr;
  vcl::TMemo* memDetails = nullptr;
  vcl::TButton *btnRefresh = nullptr, *btnOpen = nullptr, *btnCancelJob = nullptr,
               *btnStop = nullptr, *btnResume = nullptr, *btnRunNow = nullptr, *btnDelete = nullptr,
               *btnClose = nullptr;

  // The service, the "last looked" store and the clock of the model; `open` shows a file with
  // the desktop's opener. Call before the form is shown.
  void Attach(JobService& service, SeenStore& seen, std::function<std::string()> now,
              std::function<bool(const std::string&)> open);
  QueueModel& Model() { return *model_; }

  // Lists the next page (the view calls it when the list is scrolled to its end).
  void ListMore();
  // A poll of the model (the view's timer); the grid follows what changed.
  void Poll();
  // Shows a job's details and selects its row when it is listed.
  void SelectJob(const std::string& id);
  void RunAction(JobAction action);
  // The filter fields read into the model's filter.
  JobFilter FilterOfFields() const;

  // Asks a yes/no question and shows a refusal; message boxes unless replaced (tests).
  std::function<bool(const std::string&)> ask;
  std::function<void(const std::string&)> tell;

 protected:
  void DoCreate() override;
  void DoShow() override;
  void DoClose(vcl::TCloseAction& action) override;

 private:
  // A text of the window's language file, ready for the converted form.
  std::string Say(std::string_view id, std::string_view defaultUtf8) const;
  // A text of the data (ANSI) converted for the interface.
  std::string Shown(std::string_view text) const;
  void FillGrid();
  void FillInbox();
  void ShowDetails(const std::string& id);
  void EnableActions();
  void ApplyFilter();

  std::unique_ptr<QueueModel> model_;
  std::function<bool(const std::string&)> open_;
  std::string current_;               // the job whose details are shown
  std::vector<std::string> outputs_;  // its output files, as cboOutputs lists them
  bool filling_ = false;
  bool shown_ = false;
};

}  // namespace pxq::queue
