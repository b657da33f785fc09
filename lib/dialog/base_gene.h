// TfrmBaseGene: the generic condition dialog from which every report and job dialog derives.
//
// The form is composed of parts with explicit inputs, each testable on its own and owned by
// the form:
//
// - the message catalogue (message_catalogue.h, TMessageCatalogue): messages named by
//   identifier, looked up in the host's catalogue, accumulated in MessageIds and MessageTexts
//   and shown by kind through the dialog's ShowDialog;
// - application-server access (server_access.h, TServerAccess): service objects, company
//   settings, code validation, counters, lookup windows, phrases, the date quick-pick, help, the
//   program register, the connection and the server object;
// - the control state (control_state.h, TControlState): capture and restore of control values,
//   date and year-month fields, required fields, host-supplied component values;
// - condition schemes (schemes.cpp) on the scheme rows of MainMidas;
// - the life of the dialog (base_gene.cpp), the keyboard and pages (navigation.cpp) and the
//   condition package (condition_package.cpp).
//
// The dialog's operations and hooks below keep their names and signatures and delegate to the
// parts (parts.cpp, state_access.cpp). Derived dialogs plug in only through the hooks, listed
// in slot order; a derived dialog that overrides one calls the base body where its contract
// says so. Every call on the host, a service object or the server is guarded (guard.h): a
// failure gives the neutral answer (false, an empty text or an empty Variant) and, where it
// matters, a recorded message; nothing is raised to the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/boundary/base_controller.h"
#include "lib/boundary/condition_dialog.h"
#include "lib/controls/speed_buttons.h"
#include "lib/dialog/control_state.h"
#include "lib/dialog/message_catalogue.h"
#include "lib/dialog/nt_form.h"
#include "lib/dialog/server_access.h"
#include "lib/dialog/socket_connection.h"
#include "platform/variant/variant.h"
#include "platform/vcl/dataset.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/imagelist.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/toolbar.h"

namespace pxq::dialog {

// Option flag: the program uses the host's lookup windows.
inline constexpr int kOptionLookupWindows = 4;

// Indexes of the hooks dispatched by number rather than by slot.
inline constexpr int kHookHandleF2Key = -82;
inline constexpr int kHookCreateServiceObjects = -83;
inline constexpr int kHookCreateLookupObject = -84;

// The key code of F2, which WM_OPENLOOKUP hands to HandleF2Key.
inline constexpr vcl::Word kKeyF2 = 113;

class TBaseGeneBoundary;
class TfrmGeneCondition;
class TSchemeList;

class TfrmBaseGene : public TNTForm, protected TControlStateOwner {
  PXQ_CLASS(TfrmBaseGene)
 public:
  explicit TfrmBaseGene(vcl::TComponent* owner);
  ~TfrmBaseGene() override;

  // --- Components (from the form description)
  vcl::TPanel* pnlCondition = nullptr;
  vcl::TLabel* lblCondition = nullptr;
  vcl::TToolBar* ToolBar1 = nullptr;
  vcl::TToolButton* btnInsert = nullptr;
  vcl::TToolButton* btnOpen = nullptr;
  vcl::TToolButton* btnDelete = nullptr;
  vcl::TToolButton* ToolButton1 = nullptr;
  vcl::TListView* lstCondition = nullptr;
  vcl::TSplitter* Splitter1 = nullptr;
  vcl::TPageControl* pgOption = nullptr;
  vcl::TTabSheet* tsOption1 = nullptr;
  vcl::TTabSheet* tsOption2 = nullptr;
  vcl::TLabel* lblToday = nullptr;
  vcl::TMaskEdit* edPrintDate = nullptr;
  controls::TF2Button* btnPrintDate = nullptr;
  vcl::TPanel* Panel1 = nullptr;
  vcl::TButton* btnOk = nullptr;
  vcl::TButton* btnCancel = nullptr;
  vcl::TPopupMenu* muOperation = nullptr;
  vcl::TMenuItem* miOpen = nullptr;
  vcl::TMenuItem* miDelete = nullptr;
  vcl::TPopupMenu* mnList = nullptr;
  vcl::TMenuItem* miViewIcon = nullptr;
  vcl::TMenuItem* miViewSmallIcon = nullptr;
  vcl::TMenuItem* miViewList = nullptr;
  vcl::TMenuItem* miViewReport = nullptr;
  vcl::TCustomImageList* ImageList1 = nullptr;
  vcl::TCustomImageList* ImageList2 = nullptr;
  TSocketConnection* MainMidas = nullptr;
  // The scheme rows of provider "pvdConSave", fetched through MainMidas.
  std::unique_ptr<vcl::TClientDataSet> ClientDataSet1;

  // --- Identity and initialisation
  // Stores the full path of the library file. A file that is not a shared library (it does not
  // end in ".dll" or ".so") means a stand-alone program, which initialises itself at once with
  // ["796", "SDTest60", "SDTest60"].
  void SetModulePath(const std::string& path);
  const std::string& ModulePath() const { return modulePath_; }
  bool RunningAsLibrary() const;
  void SetHostApp(const Variant& hostApp) { HostApp = hostApp; }

  const std::string& UserCode() const { return userCode_; }
  const std::string& CompanyCode() const { return companyCode_; }
  const std::string& DataSourceCode() const { return dataSourceCode_; }
  const std::string& ProgramCode() const { return programCode_; }
  const std::string& ProgramName() const { return programName_; }
  const std::string& ServerClassName() const { return serverClassName_; }
  const std::string& CompanyName() const { return companyName_; }
  bool WantLog() const { return wantLog_; }
  bool LocalServer() const { return localServer_; }

  // Outcome read by the controller: 0 nothing done, 1 job submitted, 2 cancelled.
  std::int32_t ResultCode = 0;
  Variant ResultData;
  // Returned by the controller's GetVersion.
  std::string VersionText = "870401-0.00.00";

  // The side of the dialog that the report controller drives (owned by the dialog).
  boundary::ConditionDialog& Boundary();

  // --- Host-supplied conditions
  // Restores or checks a condition set [flag, X] from the controller, X = [mode, [component
  // values?, values]]; in modes 1 and 2 presses OK, above 2 calls RunWithMode.
  void ApplyExternalConditions(const Variant& conditions);

  // --- Message catalogue
  // The catalogue text of (kind, number) from the host, converted from the database code page;
  // without a host (or when the host fails) "Can not Get Message\rType= <kind>, ID= <number> ".
  std::string GetMessageText(std::string_view kind, std::string_view number);
  // Shows the catalogue text with its placeholders filled; the kind gives the dialog type and,
  // unless `buttons` is not empty, the buttons. The button pressed, 0 when nothing was shown.
  vcl::TModalResult ShowMessageId(std::string_view kind, std::string_view number,
                                  const std::vector<std::string>& arguments,
                                  vcl::TMsgDlgButtons buttons = {});
  // Records a message by identifier and shows it (OK only) unless its number is not above 0.
  // An empty identifier clears both accumulators.
  void RaiseMessage(std::string_view identifier);
  // Records a run-time error as "E;-1" with its text; shows nothing. An empty text clears both
  // accumulators.
  void RecordError(std::string_view errorText);
  // Shows a message dialog captioned like the dialog. While a page change is validated only
  // errors are shown (0 otherwise). Afterwards the active control gets a button-up message and,
  // after an error, the focus returns to the control that last had it.
  vcl::TModalResult ShowDialog(std::string_view text, vcl::TMsgDlgType type,
                               vcl::TMsgDlgButtons buttons);
  // Identifiers and texts of the messages since initialisation, each followed by "; ".
  const std::string& MessageIds() const { return messages_->MessageIds(); }
  const std::string& MessageTexts() const { return messages_->MessageTexts(); }
  // The part that looks messages up and records them.
  TMessageCatalogue& Messages() { return *messages_; }

  // --- Application-server access
  // The company setting `name`; the first call (with an empty name) loads the settings. Empty
  // when unknown, except the four item-category names, which have default labels.
  std::string GetSetting(std::string_view name);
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
  // The date chosen in the host's date quick-pick, starting from `text` (a "YYYYMMDD" text, else
  // today), formatted for display as a date or a year-month; `text` when nothing was chosen,
  // empty without a lookup object.
  std::string PickDate(const std::string& text, bool yearMonth);
  // Fills an edit or the list of a selection panel from the host's lookup window.
  void FillPanelFromLookup(vcl::TControl* control, const Variant& table, const Variant& key,
                           bool allColumns, const Variant& extra, const Variant& parameters);
  // Help topic of a program code ("PXQR07" -> "12070000"); empty when the program has none.
  static std::string HelpTopic(std::string_view programCode) {
    return TServerAccess::HelpTopic(programCode);
  }
  // Opens the program's help topic in the host.
  void CallHelp();
  // The part that does all of the above.
  TServerAccess& Server() { return *server_; }

  // --- Control state (see control_state.h)
  // The value list of `controlList`: one line per entry, each ended by CR LF.
  std::string CaptureValues(const std::string& controlList);
  // Declares the date fields (comma list); "edPrintDate" stays declared. Wires the enter and
  // exit checks and the panels' date settings.
  void SetDateFields(const std::string& list);
  // Declares the year-month fields (comma list).
  void SetMonthFields(const std::string& list);
  // True when every name entry of [names, values] names a component that can hold a value;
  // else "W;000014" and false. False without a message for an empty set.
  bool CheckHostValues(const Variant& values);
  // Writes host-supplied component values ([names, values], names [entry, component]) with
  // the restore machinery; false when one cannot be written.
  bool WriteHostValues(const Variant& values);
  std::string DisplayToStoredDate(const std::string& text) const;
  std::string StoredToDisplayDate(const std::string& text) const;
  std::string DisplayToStoredMonth(const std::string& text) const;
  // [code 4 text, begin, final] in stored form, swapped when begin is later.
  Variant DateRangeValue(vcl::TCustomEdit* beginEdit, vcl::TCustomEdit* finalEdit) const;
  // The condition value of a selection panel: range [4, begin, final] or list [5, rows ...].
  Variant PanelValue(controls::TSelectPanel* panel) const;
  // The part that does all of the above.
  TControlState& State() { return *state_; }
  // The date-field enter and exit checks and the required-field check, for derived dialogs to
  // put on the events of their fields.
  const vcl::TNotifyEvent& OnDateFieldEnter() const { return state_->OnDateFieldEnter; }
  const vcl::TNotifyEvent& OnDateFieldExit() const { return state_->OnDateFieldExit; }
  const vcl::TNotifyEvent& OnRequiredExit() const { return state_->OnRequiredExit; }
  // The date rules of the date fields (one record a line), written by the save-scheme dialog
  // and read by CaptureValues.
  vcl::TStringList& DateEnvironment() { return state_->DateEnvironment(); }

  // --- Hooks, in slot order
  // 58: lays out the system page, the first time it is shown.
  virtual void LayoutSystemPage();
  // 59: the condition package [environment, option texts, option info] in ConditionPackage.
  virtual bool BuildConditionPackage();
  // 60: date fields, job kind, counts, program code from the library name, program register.
  virtual void DescribeProgram();
  // 61: a common phrase from the host replaces the control's text (when one is chosen).
  virtual void FillPhrase(vcl::TControl* control);
  // 62: declares the required fields ("name[;caption[;part]]", comma-separated) and marks them.
  virtual void SetRequiredFields(const std::string& list);
  // 63: runs the job in the program's server-side library; false in the base dialog.
  virtual bool SubmitJob(const Variant& jobText, const std::string& programCode,
                         const Variant& reportNumber, int count, const Variant& optionInfo,
                         const std::string& dataSourceCode, const std::string& jobKind,
                         const std::string& serverClassName, const std::string& userCode,
                         const std::string& companyCode, const std::string& layoutSuffix);
  // 64: display labels and text conversions of the fields of the dialog's client data sets.
  virtual void TranslateDataSets();
  // 65: colours, service objects, host properties, program description, lookup object.
  virtual void LoadHostInfo();
  // 66: initialises the dialog from the host parameter array [user code, company code,
  // data-source code, host window, extra value]; false when initialised before, when the server
  // cannot be reached or on any error (then recorded as a message). Raises nothing.
  virtual bool InitFromHost(const Variant& params);
  // 67: no body.
  virtual void AfterInitHook();
  // 68: the print date "YYYYMMDD" at index n + BaseOptionCount of `info` (bounds 1..o).
  virtual bool FillOptionInfo(VarArray& info, int n);
  // 69: host values that are not component values; false in the base.
  virtual bool RestoreOwnValues(const Variant& values);
  // 70: no body.
  virtual void SpareHook70();
  // 71: environment entries 1 to 9 of `environment` (bounds 1..count).
  virtual bool FillEnvironment(VarArray& environment, int count);
  // 72: [caption of lblToday, "edPrintDate"] at index n + BaseOptionCount; sets DirectQuery.
  virtual bool FillOptionTexts(VarArray& texts, int n);
  // 73: no body; called after the user's rights were read.
  virtual void AfterRightsLoaded();
  // 74: the host's lookup window: the chosen row, or rows with `multiple`; empty without a
  // lookup object or when the lookup fails.
  virtual Variant LookupByF2(const Variant& table, const Variant& key, const Variant& parameters,
                             const Variant& extra, bool multiple);
  // 75: no body; called after the connection was configured, before the server is obtained.
  virtual void AfterConnect(TSocketConnection* connection);
  // 76: stores the values of `controlList` as scheme `name`; false on any error (nothing shown).
  virtual bool SaveScheme(const std::string& controlList, const std::string& name, bool replace);
  // 77: writes a value list into the controls of `controlList`; false on the first line that
  // cannot be written (the lines before stay written).
  virtual bool RestoreScheme(const std::string& controlList, const std::string& valueList);
  // 78: fills lstCondition with the user's schemes; false without a server object.
  virtual bool LoadSchemeList();
  // 79: true in the base.
  virtual bool AfterSchemeOpened();
  // 80: true in the base.
  virtual bool RunWithMode(int mode);
  // 81, 82: around each restored value (selection panels get no AfterRestoreValue).
  virtual void BeforeRestoreValue(vcl::TComponent* component, const std::string& line);
  virtual void AfterRestoreValue(vcl::TComponent* component, const std::string& line);

  // --- Hooks dispatched by index (-82, -83, -84)
  // Focuses the control; F2 on edPrintDate opens the date quick-pick.
  virtual void HandleF2Key(vcl::Word key, vcl::TControl* control);
  // Counter, validator, company settings and company name from the host.
  virtual void CreateServiceObjects();
  // The lookup-window object, when the program's option flags ask for it.
  virtual void CreateLookupObject();
  // Calls the hook of `index` (kHookHandleF2Key with key and control); false for another index.
  bool DispatchHook(int index, vcl::Word key = 0, vcl::TControl* control = nullptr);

  // --- Schemes (the list's operations)
  // Opens the selected scheme: restores it ("R;200235" when that fails), then AfterSchemeOpened.
  void OpenSelectedScheme();
  // Asks "sDeleteProj", then deletes the selected scheme and reloads the list.
  void DeleteSelectedScheme();
  // The in-place edit of a scheme's caption ended with `newName`; false when refused (the
  // caption stays).
  bool RenameScheme(vcl::TListItem* item, const std::string& newName);
  // The save button's flow: the save-scheme dialog offers `dateFields` less the last
  // `skipCount`; when it gives a name, the values of StateControls are stored under it (a
  // refusal of the server is shown) and the list is reloaded.
  void SaveSchemeThroughDialog(const std::string& dateFields, int skipCount);

  // --- Pages and view
  // Registers the last control of a page: Enter there moves to the next page.
  void SetPageLastControl(vcl::TTabSheet* page, vcl::TWinControl* control);
  // Focuses the first enabled control of the active page (a panel's range start or list).
  void FocusFirstControl();
  // Sets the scheme list's view style (0 large icons, 1 small icons, 2 list, 3 details).
  void SetViewMode(int mode);
  int ViewMode() const { return viewMode_; }

 protected:
  // --- Events bound in the form description; derived dialogs override them.
  virtual void btnOkClick(vcl::TObject* sender);
  virtual void btnCancelClick(vcl::TObject* sender);
  virtual void btnInsertClick(vcl::TObject* sender);
  void btnOpenClick(vcl::TObject* sender);
  void btnDeleteClick(vcl::TObject* sender);
  void ToolButton1Click(vcl::TObject* sender);
  void ViewIconExecute(vcl::TObject* sender);
  void ViewSmallIconExecute(vcl::TObject* sender);
  void ViewListExecute(vcl::TObject* sender);
  void ViewReportExecute(vcl::TObject* sender);
  void lstConditionDblClick(vcl::TObject* sender);
  void lstConditionEdited(vcl::TObject* sender, vcl::TListItem* item, std::string& text);
  void pgOptionChanging(vcl::TObject* sender, bool& allowChange);
  void pgOptionChange(vcl::TObject* sender);
  void tsOption2Show(vcl::TObject* sender);
  void FormKeyDown(vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift);
  void FormKeyPress(vcl::TObject* sender, char& key);
  void FormResize(vcl::TObject* sender);

  // Life.
  void DoCreate() override;
  // Translates the form, runs FormShow, then raises OnShow: the dialog is ready when the show
  // event (the report controller's notification 272) tells the host.
  void DoShow() override;
  // The dialog's own show logic; derived dialogs extend it, calling the base body first.
  virtual void FormShow();
  void SetBounds(int left, int top, int width, int height) override;
  void DoClose(vcl::TCloseAction& action) override;
  void BeforeDestruction() override;
  void WndProc(vcl::TMessage& msg) override;
  void Notification(vcl::TComponent* c, vcl::TOperation op) override;

  // Reads the client configuration into MainMidas; false (after raising or recording the
  // reason) when the configuration failed or a message was already recorded.
  bool ConfigureConnection();
  // Obtains ServerObject: created in this process for "127.0.0.1", else through MainMidas.
  bool ConnectServer();
  // ProgramName and WantLog from the program register ("ADMMB").
  void LoadProgramRegister();
  // Posts a close request to the dialog's own window.
  void PostCloseRequest();
  // Replaces the program name; the stand-alone program adds its mark "sExeVer" once.
  void SetProgramName(const std::string& name);
  // The caption: the program's name and, in brackets, the company's.
  std::string CaptionText() const;
  // The date display type ("Sys001", 1 to 5) and separator ("Sys002", "/").
  int DateType() override;
  std::string DateSeparator() override;
  // Runs the exit check of the active control by moving the focus to `target`; false when
  // the check failed.
  bool CheckActiveField(vcl::TWinControl* target);

  // TControlStateOwner
  vcl::TComponent* FindStateComponent(std::string_view name) override;
  void RaiseStateMessage(std::string_view identifier) override;
  void ShowStateError(std::string_view text) override;
  bool CancelIsActive() override;
  void BeforeRestore(vcl::TComponent* component, const std::string& line) override;
  void AfterRestore(vcl::TComponent* component, const std::string& line) override;
  std::string LangText(std::string_view identifier, std::string_view defaultText) override;

  // --- Fields of the dialog family
  Variant HostApp;
  Variant HostExtra;
  boundary::WindowHandle HostWindow = 0;
  Variant ServerObject;
  Variant CounterObject;
  Variant ValidatorObject;
  Variant LookupObject;
  std::int32_t VersionType = 0;
  std::int32_t ProductID = 3;
  int OptionFlags = 0;
  std::string JobKind;
  int EnvCount = 0;
  int OptionCount = 0;
  int BaseOptionCount = 1;
  // Options of the derived dialog itself (0 in the base); DescribeProgram adds the base's.
  int OwnOptionCount = 0;
  // Comma lists of date fields, year-month fields and required fields (kept by the control
  // state; these read it).
  const std::string& DateFields() const { return state_->DateFields(); }
  const std::string& MonthFields() const { return state_->MonthFields(); }
  const std::string& RequiredFields() const { return state_->RequiredFields(); }
  // The control list whose values make up a scheme ("name.property;" entries).
  std::string StateControls;
  TUserRights Rights;
  // Company settings as name=value lines.
  vcl::TStringList SystemSettings;
  // True: messages are shown; false: only accumulated (unattended runs).
  bool Interactive = true;
  // FieldCheckFailed (set when the last field check failed) comes from TControlStateOwner.
  // The control that last received the focus (the dialog itself until one did); the focus
  // returns there after an error message.
  vcl::TWinControl* LastFocused = nullptr;
  Variant ConditionPackage;
  bool DirectQuery = false;
  bool ComponentValues = true;
  bool ExternalRestoreOk = false;
  // The last host-supplied condition set.
  Variant HostConditions;
  bool SystemPageReady = false;
  // A page change is being validated.
  bool PageChanging = false;

  std::string modulePath_;
  std::string userCode_;
  std::string companyCode_;
  std::string dataSourceCode_;
  std::string programCode_;
  std::string programName_;
  std::string serverClassName_;
  std::string companyName_;
  bool wantLog_ = false;
  bool localServer_ = false;

 private:
  friend class TBaseGeneBoundary;
  // The save-scheme dialog reads the option texts and counts and writes the date rules.
  friend class TfrmGeneCondition;
  void CyclePage(bool forward);
  bool HandleEnter(vcl::TWinControl* active);
  void ShowModuleProperties();
  void OpenScheme(const std::string& name);

  // Creates the message catalogue and the server access over the dialog's fields.
  void CreateParts();
  // Who the dialog is, as the server calls pass it on.
  TCaller Caller() const;

  std::unique_ptr<TMessageCatalogue> messages_;
  std::unique_ptr<TServerAccess> server_;
  std::unique_ptr<TControlState> state_;
  std::unique_ptr<TBaseGeneBoundary> boundary_;
  class TFocusTracker;
  std::unique_ptr<TFocusTracker> focusTracker_;
  std::vector<std::pair<vcl::TTabSheet*, vcl::TWinControl*>> pageLastControls_;
  // Why the last SaveScheme failed.
  std::string schemeError_;
  // The schemes the list shows (schemes.h), made by the first LoadSchemeList.
  std::shared_ptr<TSchemeList> schemeList_;
  int viewMode_ = 0;
};

}  // namespace pxq::dialog
