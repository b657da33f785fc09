// The life of the generic condition dialog: its components, creation, initialisation from the
// host, the program description, showing, closing and destruction, the host-supplied
// conditions, and the side that the report controller drives.
#include "lib/dialog/base_gene.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "lib/boundary/host_calls.h"
#include "lib/controls/register.h"
#include "lib/dialog/guard.h"
#include "lib/dialog/scheme_images.h"
#include "lib/i18n/code_converter.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::dialog {

using namespace vcl;
namespace host = boundary::host;

namespace {

// The message that asks a window to repaint itself.
constexpr uint32_t kRepaintMessage = 0x000F;

}  // namespace

// --- Focus ---------------------------------------------------------------------------------------

// Follows the focus of one dialog: every control it enters becomes LastFocused, where the focus
// returns after an error message. A control owned by another component (the edits of a selection
// panel) is asked to tell the dialog when it is freed, so the dialog forgets it then.
class TfrmBaseGene::TFocusTracker final : public TModelObserver {
 public:
  // The tracker is registered for the whole life of the form's unique_ptr to it and unregisters
  // when that pointer releases it.
  explicit TFocusTracker(TfrmBaseGene& form) : form_(form) { Application().AddObserver(this); }
  ~TFocusTracker() override { Application().RemoveObserver(this); }
  TFocusTracker(const TFocusTracker&) = delete;
  TFocusTracker& operator=(const TFocusTracker&) = delete;

  void FocusChanged(TCustomForm& form, TWinControl* focused) override {
    // Focus changes on other forms, a null focus and a repeat of the current control are all
    // ignored.
    if (&form != &form_ || !focused || focused == form_.LastFocused) return;
    // Asking for a free notification makes Notification reset LastFocused to the form when this
    // control is freed.
    focused->FreeNotification(&form_);
    form_.LastFocused = focused;
  }

 private:
  TfrmBaseGene& form_;
};

// --- The side that the report controller drives ------------------------------------------------

class TBaseGeneBoundary final : public boundary::ConditionDialog {
 public:
  // Each call is forwarded to the form; the form owns this object, so it lives exactly as long as
  // the dialog.
  explicit TBaseGeneBoundary(TfrmBaseGene& form) : form_(form) {}

  void SetModulePath(const std::string& path) override { form_.SetModulePath(path); }
  void SetHostApp(const Variant& hostApp) override { form_.SetHostApp(hostApp); }
  bool InitFromHost(const Variant& params) override { return form_.InitFromHost(params); }
  void ApplyExternalConditions(const Variant& conditions) override {
    form_.ApplyExternalConditions(conditions);
  }
  std::int32_t ResultCode() const override { return form_.ResultCode; }
  Variant ResultData() const override { return form_.ResultData; }
  std::string VersionText() const override { return form_.VersionText; }
  std::string UserCode() const override { return form_.UserCode(); }
  std::string CompanyCode() const override { return form_.CompanyCode(); }
  std::string ProgramCode() const override { return form_.ProgramCode(); }
  std::string ProgramName() const override { return form_.ProgramName(); }

  bool Visible() const override { return form_.Visible(); }
  void SetVisible(bool visible) override {
    if (!visible) return form_.Hide();
    // Showing processes what the dialog asked of itself (a close request after a failed
    // initialisation); that may free the dialog.
    form_.Show();
    Application().ProcessMessages();
  }
  bool Minimized() const override { return form_.WindowState() == wsMinimized; }
  void Restore() override { form_.SetWindowState(wsNormal); }
  void BringToForeground() override { form_.SetActiveControl(form_.ActiveControl()); }
  boundary::WindowHandle Handle() override { return form_.Handle(); }
  int ShowModal() override {
    // After ProcessMessages, only locals are used, because the form, and this object with it, may
    // already have been freed.
    TfrmBaseGene* form = &form_;
    const int result = static_cast<int>(form->ShowModal());
    // The modal loop has ended: the dialog closes and frees itself.
    Application().ProcessMessages();
    return result;
  }

  boundary::NotifyHandler EventHandler(boundary::DialogEvent event) const override {
    const TNotifyEvent& e = Event(event);
    // Returns null when the form has no handler; otherwise it wraps a copy of the current handler,
    // so later changes to the form's event do not reach it.
    if (!e) return nullptr;
    TfrmBaseGene* form = &form_;
    return [e, form](void*) { e(form); };
  }
  void SetEventHandler(boundary::DialogEvent event, boundary::NotifyHandler handler) override {
    if (!handler) {
      Event(event) = nullptr;
      return;
    }
    boundary::ConditionDialog* self = this;
    // The host's handler receives this boundary object rather than the form; a null handler clears
    // the event.
    Event(event) = TNotifyEvent([handler, self](TObject*) { handler(self); });
  }
  bool Destroying() const override { return form_.ComponentState().Contains(csDestroying); }
  void Free() override {
    // Deleting only when no destruction is under way keeps a Free during destruction from deleting
    // the form a second time.
    if (!Destroying()) delete &form_;
  }

 private:
  TNotifyEvent& Event(boundary::DialogEvent event) const {
    // Show and Hide map to their own events; Destroy, and any value outside the listed cases, maps
    // to OnDestroy.
    switch (event) {
      case boundary::DialogEvent::Show:
        return form_.OnShow;
      case boundary::DialogEvent::Hide:
        return form_.OnHide;
      case boundary::DialogEvent::Destroy:
        break;
    }
    return form_.OnDestroy;
  }

  TfrmBaseGene& form_;
};

// --- Components ----------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TfrmBaseGene, TNTForm)
void TfrmBaseGene::DefineClass(TClassBuilder<TfrmBaseGene>& c) {
  // Registering each handler by name lets the description's OnClick and similar entries resolve to
  // these methods.
  c.Bool("WantLog", &TfrmBaseGene::WantLog);
  c.Method<&TfrmBaseGene::btnOkClick>("btnOkClick");
  c.Method<&TfrmBaseGene::btnCancelClick>("btnCancelClick");
  c.Method<&TfrmBaseGene::btnInsertClick>("btnInsertClick");
  c.Method<&TfrmBaseGene::btnOpenClick>("btnOpenClick");
  c.Method<&TfrmBaseGene::btnDeleteClick>("btnDeleteClick");
  c.Method<&TfrmBaseGene::ToolButton1Click>("ToolButton1Click");
  c.Method<&TfrmBaseGene::ViewIconExecute>("ViewIconExecute");
  c.Method<&TfrmBaseGene::ViewSmallIconExecute>("ViewSmallIconExecute");
  c.Method<&TfrmBaseGene::ViewListExecute>("ViewListExecute");
  c.Method<&TfrmBaseGene::ViewReportExecute>("ViewReportExecute");
  c.Method<&TfrmBaseGene::lstConditionDblClick>("lstConditionDblClick");
  c.Method<&TfrmBaseGene::lstConditionEdited>("lstConditionEdited");
  c.Method<&TfrmBaseGene::pgOptionChanging>("pgOptionChanging");
  c.Method<&TfrmBaseGene::pgOptionChange>("pgOptionChange");
  c.Method<&TfrmBaseGene::tsOption2Show>("tsOption2Show");
  c.Method<&TfrmBaseGene::FormKeyDown>("FormKeyDown");
  c.Method<&TfrmBaseGene::FormKeyPress>("FormKeyPress");
  c.Method<&TfrmBaseGene::FormResize>("FormResize");
  // Each object named in this description is looked up by name in DoCreate and cleared in
  // Notification, so all three places must list the same names.
  c.Description(R"(
object frmBaseGene: TfrmBaseGene
  Caption = 'frmBaseGene'
  ClientWidth = 560
  ClientHeight = 360
  Position = poScreenCenter
  BorderIcons = [biMaximize]
  KeyPreview = True
  ActiveControl = pgOption
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  object pnlCondition: TPanel
    Align = alLeft
    Width = 151
    BevelOuter = bvNone
    object lblCondition: TLabel
      Align = alTop
      Height = 18
      Caption = ' 条件方案'
    end
    object ToolBar1: TToolBar
      Align = alTop
      Height = 26
      ButtonWidth = 25
      ButtonHeight = 24
      Flat = True
      Images = ImageList1
      object btnInsert: TToolButton
        Caption = '保存(&S)'
        Hint = '保存'
        ImageIndex = 1
        OnClick = btnInsertClick
      end
      object btnOpen: TToolButton
        Caption = '开启(&O)'
        Hint = '开启'
        ImageIndex = 2
        OnClick = btnOpenClick
      end
      object btnDelete: TToolButton
        Caption = '删除(&D)'
        Hint = '删除'
        ImageIndex = 3
        OnClick = btnDeleteClick
      end
      object ToolButton1: TToolButton
        Caption = 'ViewIcon'
        ImageIndex = 4
        Style = tbsDropDown
        DropdownMenu = mnList
        OnClick = ToolButton1Click
      end
    end
    object lstCondition: TListView
      Align = alClient
      ColumnClick = False
      IconOptions.AutoArrange = True
      SortType = stText
      LargeImages = ImageList2
      SmallImages = ImageList1
      PopupMenu = muOperation
      TabOrder = 0
      OnDblClick = lstConditionDblClick
      OnEdited = lstConditionEdited
    end
  end
  object Splitter1: TSplitter
    Align = alLeft
    Left = 151
    Width = 3
  end
  object Panel1: TPanel
    Align = alBottom
    Height = 43
    BevelOuter = bvNone
    object btnOk: TBitBtn
      Left = 238
      Top = 9
      Width = 75
      Height = 25
      Caption = '确定'
      Hint = '确定'
      TabOrder = 0
      OnClick = btnOkClick
    end
    object btnCancel: TButton
      Left = 320
      Top = 9
      Width = 75
      Height = 25
      Caption = '取消'
      Hint = '取消'
      Cancel = True
      ModalResult = mrCancel
      TabOrder = 1
      OnClick = btnCancelClick
    end
  end
  object pgOption: TPageControl
    Align = alClient
    Hint = '请输入选项条件'
    ActivePage = tsOption1
    TabOrder = 1
    OnChanging = pgOptionChanging
    OnChange = pgOptionChange
    object tsOption1: TTabSheet
      Caption = '基本选项'
    end
    object tsOption2: TTabSheet
      Caption = '系统选项'
      OnShow = tsOption2Show
      object lblToday: TLabel
        Left = 8
        Top = 12
        Caption = '制表日期'
        FocusControl = edPrintDate
      end
      object edPrintDate: TMaskEdit
        Left = 60
        Top = 8
        Width = 85
        Hint = '[F2]日期快手'
        TabOrder = 0
      end
      object btnPrintDate: TF2Button
        Hint = '日期快手'
        GlyphIndex = 9
        F2Control = edPrintDate
      end
    end
  end
  object muOperation: TPopupMenu
    object miOpen: TMenuItem
      Caption = '开启(&O)'
      OnClick = btnOpenClick
    end
    object miDelete: TMenuItem
      Caption = '删除(&D)'
      OnClick = btnDeleteClick
    end
  end
  object mnList: TPopupMenu
    object miViewIcon: TMenuItem
      Caption = '大型图标(&G)'
      RadioItem = True
      Checked = True
      OnClick = ViewIconExecute
    end
    object miViewSmallIcon: TMenuItem
      Caption = '小型图标(&M)'
      RadioItem = True
      OnClick = ViewSmallIconExecute
    end
    object miViewList: TMenuItem
      Caption = '清单(&L)'
      RadioItem = True
      OnClick = ViewListExecute
    end
    object miViewReport: TMenuItem
      Caption = '详细信息(&D)'
      RadioItem = True
      OnClick = ViewReportExecute
    end
  end
  object ImageList1: TImageList
  end
  object ImageList2: TImageList
    Width = 32
    Height = 32
  end
  object MainMidas: TSocketConnection
  end
end
)");
}

namespace {
// The list's frame (two pixels a side) and a vertical scroll bar, which a long list shows.
constexpr int kListFrame = 4;
constexpr int kScrollBarWidth = 17;

// The two columns share the list's width: the name column gives up what does not fit (down to
// its header's text) so that the list needs no horizontal scroll bar; the date column then too.
void FitSchemeColumns(TListView& list) {
  TListColumn& name = *list.Columns()->Items(0);
  TListColumn& created = *list.Columns()->Items(1);
  // Worked example: room 130, name 90 and date 70 need 160. nameMin is min(90, max(65, 60)) = 65,
  // so the name column gets 65 and the date column 130 - 65 = 65.
  const int room = list.ClientWidth() - kListFrame - kScrollBarWidth;
  if (room <= 0 || name.Width() + created.Width() <= room) return;
  // With name 50, date 100 and room 130: nameMin is min(50, max(65, 30)) = 50, so the name keeps
  // 50 and the date column shrinks to 80.
  const int nameMin = std::min(name.Width(), std::max(room / 2, room - created.Width()));
  name.SetWidth(std::max(nameMin, room - created.Width()));
  // The date column is never set below 1 pixel.
  created.SetWidth(std::max(1, room - name.Width()));
}

// The classes the description names, registered before any dialog reads it.
bool RegisterDescriptionClasses() {
  controls::RegisterControlClasses();
  RegisterClasses({&TSocketConnection::StaticClass()});
  // The value only exists so that a function-local static can run the registration once.
  return true;
}
}  // namespace

TfrmBaseGene::TfrmBaseGene(TComponent* owner)
    : TNTForm((static_cast<void>([] {
                 // The function-local static runs the registration once per process, inside the
                 // base-class argument, so the classes exist before the base constructor reads the
                 // description.
                 static const bool registered = RegisterDescriptionClasses();
                 return registered;
               }()),
               owner)),
      state_(std::make_unique<TControlState>(static_cast<TControlStateOwner&>(*this))),
      boundary_(std::make_unique<TBaseGeneBoundary>(*this)),
      focusTracker_(std::make_unique<TFocusTracker>(*this)) {
  CreateParts();
  // DoCreate attaches this data set to MainMidas and TranslateDataSets dereferences it, so it has
  // to exist before those run.
  ClientDataSet1 = std::make_unique<TClientDataSet>();
  ClientDataSet1->Name = "ClientDataSet1";
  ClientDataSet1->IndexName = "Index1";
  ClientDataSet1->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
  // The form itself is the fallback focus target whenever no control has been tracked.
  LastFocused = this;
}

TfrmBaseGene::~TfrmBaseGene() {
  // The owned components are gone by now: MainMidas closed its socket when it was freed (an
  // in-process server had none to close).
  if (ClientDataSet1) ClientDataSet1->Close();
  CounterObject = ValidatorObject = LookupObject = Variant();
  ServerObject = Variant();
  HostApp = Variant();
}

boundary::ConditionDialog& TfrmBaseGene::Boundary() { return *boundary_; }

void TfrmBaseGene::Notification(TComponent* c, TOperation op) {
  TNTForm::Notification(c, op);
  if (op != opRemove) return;
  if (c == LastFocused) LastFocused = this;
  // Both the page and the control of a remembered pair are cleared on their own, so either one can
  // outlive the other.
  for (auto& [page, control] : pageLastControls_) {
    if (c == page) page = nullptr;
    if (c == control) control = nullptr;
  }
  // Every component of the description: forget it when it goes.
  TComponent** const fields[] = {reinterpret_cast<TComponent**>(&pnlCondition),
                                 reinterpret_cast<TComponent**>(&lblCondition),
                                 reinterpret_cast<TComponent**>(&ToolBar1),
                                 reinterpret_cast<TComponent**>(&btnInsert),
                                 reinterpret_cast<TComponent**>(&btnOpen),
                                 reinterpret_cast<TComponent**>(&btnDelete),
                                 reinterpret_cast<TComponent**>(&ToolButton1),
                                 reinterpret_cast<TComponent**>(&lstCondition),
                                 reinterpret_cast<TComponent**>(&Splitter1),
                                 reinterpret_cast<TComponent**>(&pgOption),
                                 reinterpret_cast<TComponent**>(&tsOption1),
                                 reinterpret_cast<TComponent**>(&tsOption2),
                                 reinterpret_cast<TComponent**>(&lblToday),
                                 reinterpret_cast<TComponent**>(&edPrintDate),
                                 reinterpret_cast<TComponent**>(&btnPrintDate),
                                 reinterpret_cast<TComponent**>(&Panel1),
                                 reinterpret_cast<TComponent**>(&btnOk),
                                 reinterpret_cast<TComponent**>(&btnCancel),
                                 reinterpret_cast<TComponent**>(&muOperation),
                                 reinterpret_cast<TComponent**>(&miOpen),
                                 reinterpret_cast<TComponent**>(&miDelete),
                                 reinterpret_cast<TComponent**>(&mnList),
                                 reinterpret_cast<TComponent**>(&miViewIcon),
                                 reinterpret_cast<TComponent**>(&miViewSmallIcon),
                                 reinterpret_cast<TComponent**>(&miViewList),
                                 reinterpret_cast<TComponent**>(&miViewReport),
                                 reinterpret_cast<TComponent**>(&ImageList1),
                                 reinterpret_cast<TComponent**>(&ImageList2),
                                 reinterpret_cast<TComponent**>(&MainMidas)};
  // Any field pointing at the removed component is nulled, which is why the rest of the dialog
  // checks these fields before using them.
  for (TComponent** field : fields)
    if (*field == c) *field = nullptr;
}

// --- Creation ------------------------------------------------------------------------------------

void TfrmBaseGene::DoCreate() {
  // The components of the description are named fields of the dialog.
  auto find = [this]<class T>(T*& field, const char* name) {
    // The cast gives null for a name that is missing or of another type, so every field may stay
    // null and later code checks it.
    field = dynamic_cast<T*>(FindComponent(name));
  };
  find(pnlCondition, "pnlCondition");
  find(lblCondition, "lblCondition");
  find(ToolBar1, "ToolBar1");
  find(btnInsert, "btnInsert");
  find(btnOpen, "btnOpen");
  find(btnDelete, "btnDelete");
  find(ToolButton1, "ToolButton1");
  find(lstCondition, "lstCondition");
  find(Splitter1, "Splitter1");
  find(pgOption, "pgOption");
  find(tsOption1, "tsOption1");
  find(tsOption2, "tsOption2");
  find(lblToday, "lblToday");
  find(edPrintDate, "edPrintDate");
  find(btnPrintDate, "btnPrintDate");
  find(Panel1, "Panel1");
  find(btnOk, "btnOk");
  find(btnCancel, "btnCancel");
  find(muOperation, "muOperation");
  find(miOpen, "miOpen");
  find(miDelete, "miDelete");
  find(mnList, "mnList");
  find(miViewIcon, "miViewIcon");
  find(miViewSmallIcon, "miViewSmallIcon");
  find(miViewList, "miViewList");
  find(miViewReport, "miViewReport");
  find(ImageList1, "ImageList1");
  find(ImageList2, "ImageList2");
  if (ImageList1) FillSchemeImages(ImageList1->Images());
  if (ImageList2) FillSchemeImages(ImageList2->Images());
  find(MainMidas, "MainMidas");
  // The scheme rows come through the provider named by host::kSchemeProvider on this connection;
  // without MainMidas the data set stays unattached.
  if (MainMidas) MainMidas->AttachDataSet(*ClientDataSet1, host::kSchemeProvider);

  // On a Big5 system the dates the process shows by its own settings use the locale's separator.
  if (SystemCodePage() == "950") {
    const char separator = util::DateSeparatorOfFormat(os::LocaleDateFormat());
    // When the locale's format yields no separator (0), '/' is used instead.
    util::SetProcessDateSeparator(separator ? separator : '/');
  }
  VersionText = "870401-0.00.00";
  // These resets run before OnCreate, so a handler there sees an empty identity and default flags.
  userCode_.clear();
  companyCode_.clear();
  dataSourceCode_.clear();
  programCode_.clear();
  programName_.clear();
  FieldCheckFailed = false;
  SystemPageReady = false;
  LastFocused = this;
  PageChanging = false;
  Interactive = true;
  TranslateDataSets();
  state_->DateEnvironment().Clear();
  TNTForm::DoCreate();  // clears the input-method names, then OnCreate
  // Every lookup button of the dialog is flat.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(Components(i))) b->SetFlat(true);
}

void TfrmBaseGene::TranslateDataSets() {
  // The fields of the scheme rows (present once the data set is open): labels for display,
  // texts shown and stored through the interface conversion.
  TClientDataSet& set = *ClientDataSet1;
  for (int i = 0; i < set.FieldCount(); ++i) {
    TField& field = set.Fields(i);
    field.SetDisplayLabel(NtConverter->ConvertForDisplay(Variant(field.DisplayLabel())).ToAnsi());
    // Every field gets a converted label, but text conversion handlers only go on string and memo
    // fields.
    if (field.DataType() != TFieldType::ftString && field.DataType() != TFieldType::ftMemo)
      continue;
    // Handlers that are already set are kept; only missing ones get the conversion.
    if (!field.OnGetText)
      field.OnGetText = [this](TField& f, std::string& text, bool) {
        text = NtConverter->ConvertForDisplay(Variant(f.AsString())).ToAnsi();
      };
    if (!field.OnSetText)
      field.OnSetText = [this](TField& f, const std::string& text) {
        f.SetAsString(NtConverter->ConvertFromDisplay(Variant(text)).ToAnsi());
      };
  }
}

// --- Identity and initialisation -----------------------------------------------------------------

bool TfrmBaseGene::RunningAsLibrary() const {
  std::string ext = os::UpperAscii(std::filesystem::path(modulePath_).extension().string());
  // The check is case-insensitive: "x.dll" gives ".DLL" and counts as a library, while an empty
  // path has no extension and counts as stand-alone.
  return ext == ".DLL" || ext == ".SO";
}

void TfrmBaseGene::SetModulePath(const std::string& path) {
  modulePath_ = path;
  if (!RunningAsLibrary()) {
    // The stand-alone identity; no host window and no extra value, but the elements are there:
    // an array without element 4 is refused (E;000038) and the dialog would close at once.
    VarArray params(0, 4);
    params[0] = Variant("796");
    params[1] = Variant("SDTest60");
    params[2] = Variant("SDTest60");
    InitFromHost(Variant(std::move(params)));
  }
}

void TfrmBaseGene::SetProgramName(const std::string& name) {
  programName_ = name;
  // Part of the caption, which the form's conversion takes to the system's code page.
  if (!RunningAsLibrary())
    programName_ += GetLangMessage("TfrmBaseGene", "sExeVer", false,
                                   os::SystemText("[您现在运行的是Exe版本!]"));
}

std::string TfrmBaseGene::CaptionText() const {
  // Both names are system texts until the form is converted, which takes the caption to Big5 on
  // a Big5 system; a converted form there holds the program's name in Big5 already.
  const bool big5 = Converted() && SystemCodePage() == "950";
  // For example, program "P" and company "C" give "P[C]", with the company converted first on a
  // converted Big5 form.
  return programName_ + "[" + (big5 ? NtConverter->GbToBig5(companyName_) : companyName_) + "]";
}

// Posting means the close happens only when messages are next processed, for example in the
// boundary's SetVisible(true).
void TfrmBaseGene::PostCloseRequest() { PostMessage(Handle(), WM_CLOSE); }

bool TfrmBaseGene::InitFromHost(const Variant& params) {
  // Once a company code is held, any later call returns false without reading the parameters.
  if (!companyCode_.empty()) return false;
  try {
    server_->ForgetSettings();
    CounterObject = ValidatorObject = LookupObject = Variant();
    BaseOptionCount = 1;
    RaiseMessage("");
    if (edPrintDate) edPrintDate->SetText("");
    HostConditions = Variant();
    ComponentValues = true;
    ExternalRestoreOk = false;

    const int high =
        params.IsArray() && params.Array().DimCount() == 1 ? params.Array().High() : -1;
    // A host without a window of its own passes nothing there.
    const Variant window = high >= 3 ? params.Array()[3] : Variant();
    HostWindow = window.IsBlank() ? 0 : static_cast<boundary::WindowHandle>(window.ToInt());
    if (high >= 4) {
      HostExtra = params.Array()[4];
    } else {
      RaiseMessage("E;000038");
      PostCloseRequest();
    }
    Hide();
    if (high < 2)
      throw std::runtime_error("The host parameter array has no user, company and data source");
    userCode_ = params.Array()[0].ToAnsi();
    companyCode_ = params.Array()[1].ToAnsi();
    dataSourceCode_ = params.Array()[2].ToAnsi();
    LoadHostInfo();

    // The dialog's name is "frm" followed by its program code.
    auto prefix = [](std::string_view text, size_t from) {
      // prefix clamps the start and takes up to three characters, uppercased: Name "frmABC123"
      // from 3 and program code "ABC123" from 0 both give "ABC".
      return os::UpperAscii(std::string(text.substr(std::min(from, text.size()), 3)));
    };
    if (prefix(Name(), 3) != prefix(programCode_, 0)) {
      RaiseMessage("E;000036");
      PostCloseRequest();
      // A name mismatch still returns true: the failure is reported through the message and the
      // posted close.
      return true;
    }
    bool connected = ConfigureConnection();
    if (connected) {
      AfterConnect(MainMidas);
      // Without a server name there is nothing to connect to, so connected keeps
      // ConfigureConnection's result.
      if (!MainMidas->ServerName().empty()) connected = ConnectServer();
    }
    if (!connected) {
      RaiseMessage("E;000006");
      PostCloseRequest();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
}

void TfrmBaseGene::LoadHostInfo() {
  state_->RecordColours(this);
  DispatchHook(kHookCreateServiceObjects);
  // Each host read goes through Guarded with its own default, 0 for VersionType and 3 for
  // ProductID.
  VersionType = Guarded([&] { return host::VersionType(HostApp); }, std::int32_t{0});
  ProductID = Guarded([&] { return host::ProductID(HostApp); }, std::int32_t{3});
  // DescribeProgram needs the host information and module path read before it, and the lookup hook
  // runs only after the program code is known.
  DescribeProgram();
  DispatchHook(kHookCreateLookupObject);
}

void TfrmBaseGene::DescribeProgram() {
  SetDateFields("edPrintDate");
  JobKind = "R";
  EnvCount = 9;
  OptionFlags = 0;
  const std::filesystem::path file = std::filesystem::path(modulePath_).filename();
  const std::string stem = file.stem().string();
  const size_t drop = RunningAsLibrary() ? 1 : 2;
  // Library "ABC123X.dll" drops 1 of 7 characters and exe "abc123xy.exe" drops 2 of 8, both giving
  // "ABC123"; a stem never shrinks below 6 characters, and "ab.dll" gives "AB".
  const size_t keep = std::max<size_t>(6, stem.size() > drop ? stem.size() - drop : 0);
  programCode_ = os::UpperAscii(stem.substr(0, std::min(keep, stem.size())));
  serverClassName_ = programCode_ + "S.Class1";
  LoadProgramRegister();
  const int previous = OptionCount;
  OptionCount = OwnOptionCount;
  // BaseOptionCount is set to 1 before each host read: it is added only when it is at least the
  // previous OptionCount, so a previous 3 leaves just OwnOptionCount.
  if (BaseOptionCount >= previous) OptionCount += BaseOptionCount;
}

bool TfrmBaseGene::DispatchHook(int index, Word key, TControl* control) {
  // Returns true only for the three known indexes; key and control are used only by the F2 hook.
  switch (index) {
    case kHookHandleF2Key:
      HandleF2Key(key, control);
      return true;
    case kHookCreateServiceObjects:
      CreateServiceObjects();
      return true;
    case kHookCreateLookupObject:
      CreateLookupObject();
      return true;
    default:
      return false;
  }
}

// Hooks without a body in the base dialog.
void TfrmBaseGene::AfterInitHook() {}
void TfrmBaseGene::SpareHook70() {}
void TfrmBaseGene::AfterRightsLoaded() {}
void TfrmBaseGene::AfterConnect(TSocketConnection*) {}
// With these defaults, restoring the dialog's own values reports failure, scheme opening and mode
// runs succeed, and job submission fails.
bool TfrmBaseGene::RestoreOwnValues(const Variant&) { return false; }
bool TfrmBaseGene::AfterSchemeOpened() { return true; }
bool TfrmBaseGene::RunWithMode(int) { return true; }
void TfrmBaseGene::BeforeRestoreValue(TComponent*, const std::string&) {}
void TfrmBaseGene::AfterRestoreValue(TComponent*, const std::string&) {}
bool TfrmBaseGene::SubmitJob(const Variant&, const std::string&, const Variant&, int,
                             const Variant&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&,
                             const std::string&) {
  return false;
}

// --- Showing, closing, destruction ---------------------------------------------------------------

void TfrmBaseGene::DoShow() {
  // The dialog's own setup runs before TForm::DoShow, so OnShow sees the caption, page and columns
  // already in place.
  TranslateOnShow();
  FormShow();
  TForm::DoShow();
}

void TfrmBaseGene::FormShow() {
  SetCaption(CaptionText());
  if (pgOption && pgOption->PageCount() > 0) pgOption->SetActivePage(pgOption->Pages(0));
  FocusFirstControl();
  ConvertOnce();
  if (lstCondition) {
    // Columns are rebuilt on every show, and clearing first keeps a second show from adding two
    // more.
    lstCondition->Columns()->Clear();
    const std::string name =
        GetLangMessage("TfrmBaseGene", "sProjectName", true, os::SystemText("方案名称"));
    const std::string created =
        GetLangMessage("TfrmBaseGene", "sCreateTime", true, os::SystemText("创建时间"));
    TListColumn* c1 = lstCondition->Columns()->Add();
    c1->SetCaption(name);
    c1->SetAlignment(taRightJustify);
    // Each column starts at its header text's width plus 16 pixels, then FitSchemeColumns shrinks
    // the pair to the list.
    c1->SetWidth(Application().Backend().TextExtent(*lstCondition->Font(), name).cx + 16);
    TListColumn* c2 = lstCondition->Columns()->Add();
    c2->SetCaption(created);
    c2->SetAlignment(taLeftJustify);
    c2->SetWidth(Application().Backend().TextExtent(*lstCondition->Font(), created).cx + 16);
    FitSchemeColumns(*lstCondition);
  }
  // A failure while loading the scheme list is recorded instead of escaping from the show.
  GuardedDo([&] { LoadSchemeList(); }, [this](std::string_view e) { RecordError(e); });
}

void TfrmBaseGene::DoClose(TCloseAction& action) {
  TNTForm::DoClose(action);
  // Every close frees the dialog.
  action = caFree;
}

void TfrmBaseGene::BeforeDestruction() {
  // The dialog lets go of the server and the host's objects before its destroy event (the
  // controller's DoDestroy, notification 304) tells the host; its identity, version and outcome
  // stay readable until the dialog is gone.
  if (!ComponentState().Contains(csDestroying)) {
    SystemSettings.Clear();
    CounterObject = ValidatorObject = LookupObject = Variant();
    if (MainMidas && !localServer_) MainMidas->Close();
    ServerObject = Variant();
    HostApp = Variant();
  }
  TNTForm::BeforeDestruction();
}

void TfrmBaseGene::SetBounds(int left, int top, int width, int height) {
  // The comparison has to come before the base call, because afterwards the bounds already match.
  const bool moved = left != Left() || top != Top() || width != Width() || height != Height();
  TNTForm::SetBounds(left, top, width, height);
  // The host window repaints at once behind a moved or resized dialog.
  if (moved && HostWindow) SendMessage(static_cast<HWND>(HostWindow), kRepaintMessage);
}

void TfrmBaseGene::FormResize(TObject*) {}

// --- Host-supplied conditions --------------------------------------------------------------------

void TfrmBaseGene::ApplyExternalConditions(const Variant& conditions) {
  ExternalRestoreOk = false;
  // The condition set is element 1 of the array; inside it, element 0 holds the mode and element 1
  // a pair of a flag and the values.
  const Variant x =
      conditions.IsArray() && conditions.Array().Contains(1) ? conditions.Array()[1] : Variant();
  HostConditions = x;
  if (!x.IsArray() || x.Array().DimCount() != 1 || !x.Array().Contains(0)) return;
  const VarArray& set = x.Array();
  const int mode = static_cast<int>(set[0].ToInt());
  // Modes 0 and 1 are interactive; any other mode is not.
  Interactive = mode == 0 || mode == 1;
  bool restored = false;
  if (set.Contains(1) && set[1].IsArray() && set[1].Array().DimCount() == 1 &&
      set[1].Array().Contains(0) && set[1].Array().Contains(1)) {
    ComponentValues = set[1].Array()[0].ToBool();
    const Variant values = set[1].Array()[1];
    if (values.IsArray()) {
      // The values are written only after CheckHostValues accepts them; a flag of false hands them
      // to RestoreOwnValues instead.
      restored = ComponentValues ? CheckHostValues(values) && WriteHostValues(values)
                                 : RestoreOwnValues(values);
    }
    // Mode 0 never counts as a successful external restore, even when values were restored.
    ExternalRestoreOk = restored && mode != 0;
  }
  if (!Converted()) {
    ConvertOnce();
    if (SystemCodePage() == "950") {
      // The name, with the stand-alone program's mark, is a system text: converted once.
      programName_ = NtConverter->GbToBig5(programName_);
      SetCaption(CaptionText());
    }
  }
  // Mode 3 with restored values calls RunWithMode(3); mode 1 or 2 with restored values presses OK;
  // mode 0 does neither.
  if (mode > 2 && restored) {
    RunWithMode(mode);
  } else if (ExternalRestoreOk && btnOk) {
    btnOk->Click();
  }
}

}  // namespace pxq::dialog
