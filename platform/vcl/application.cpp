/*
 * Implements the application object, the screen and the headless backend. TApplication keeps a
 * FIFO queue of posted messages, a sorted table from handles to controls, the form list and the
 * observers. PostMessage and SendMessage resolve handles through FindControl, so messages to
 * released handles are dropped. Message boxes and modal loops go to the backend, by default
 * THeadlessBackend, which answers boxes from queued answers or a default button, runs queued
 * scripts as modal sessions and records both. Application() and Screen() return function-local
 * statics created on first use.
 */
#include "platform/vcl/application.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/component.h"
#include "platform/vcl/control.h"
#include "platform/vcl/form.h"

namespace pxq::vcl {

// Example: font height -12 gives height 12 and byteWidth (12 + 1) / 2 = 6, so a three-byte text
// measures 18 by 12; the byte count is capped at 100000.
TSize TApplicationBackend::TextExtent(const TFont& font, std::string_view text) {
  // Without a screen: a byte is half a character cell (double-byte characters are two bytes
  // and one full cell), a cell as wide as the font is high.
  const int height = std::max(1, std::abs(font.Height()));
  const int byteWidth = (height + 1) / 2;
  return {static_cast<int>(std::min<size_t>(text.size(), 100000)) * byteWidth, height};
}

// --- Headless backend ----------------------------------------------------------------------

namespace {
// Without a scripted answer a box gets OK if offered, else Yes, else Retry, else the request's
// DefaultResult; MB_RETRYCANCEL, for instance, gives mrRetry.
TModalResult DefaultAnswer(const TMessageBoxRequest& r) {
  if (r.Buttons.Contains(mbOK)) return mrOk;
  if (r.Buttons.Contains(mbYes)) return mrYes;
  if (r.Buttons.Contains(mbRetry)) return mrRetry;
  return r.DefaultResult;
}
}  // namespace

// Each box takes at most one scripted answer, used whatever buttons the box shows, and is recorded
// with the result it returned.
TModalResult THeadlessBackend::ShowMessageBox(const TMessageBoxRequest& request) {
  TModalResult result = DefaultAnswer(request);
  if (!answers_.empty()) {
    result = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({request, result});
  return result;
}

void THeadlessBackend::RunModal(TCustomForm& form) {
  // The handle is taken first because queued messages or the script may destroy the form; alive()
  // checks that the handle still maps to this same form before each use of it.
  const HWND handle = form.Handle();
  auto alive = [&] { return Application().FindControl(handle) == &form; };
  // The session is kept by index rather than by reference because a script that opens another
  // modal form pushes onto sessions_, which may reallocate it.
  const size_t index = sessions_.size();
  sessions_.push_back({form.Name(), form.ClassName(), mrNone});
  // Queued messages are handled first; if they already end the session, no script is used.
  Application().ProcessMessages();
  bool done = alive() && form.ModalDone();
  if (!done && alive() && !scripts_.empty()) {
    Script script = std::move(scripts_.front());
    scripts_.pop_front();
    script(form);
    Application().ProcessMessages();
    done = alive() && form.ModalDone();
  }
  if (!done && alive()) {
    // Nobody ended the session: the user closed the window.
    form.SetModalResult(mrCancel);
    if (!form.ModalDone()) form.SetModalResult(mrCancel);
  }
  // When the form was destroyed, the session's Result stays mrNone.
  if (alive()) sessions_[index].Result = form.ModalResult();
}

// --- TApplication --------------------------------------------------------------------------

TApplication::TApplication() : backend_(std::make_unique<THeadlessBackend>()) {}
TApplication::~TApplication() = default;

TApplication& Application() {
  static TApplication app;
  return app;
}

std::unique_ptr<TApplicationBackend> TApplication::SetBackend(
    std::unique_ptr<TApplicationBackend> backend) {
  // A null argument installs a fresh headless backend, so backend_ is never left empty.
  if (!backend) backend = std::make_unique<THeadlessBackend>();
  std::swap(backend, backend_);
  return backend;
}

bool TApplication::PostMessage(HWND handle, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  // Posting to an unknown handle fails at once, and the backend hears only of messages actually
  // queued.
  if (!FindControl(handle)) return false;
  queue_.push_back({handle, TMessage{msg, wParam, lParam, 0}});
  backend_->MessagePosted();
  return true;
}

LRESULT TApplication::SendMessage(HWND handle, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* c = FindControl(handle);
  return c ? c->Perform(msg, wParam, lParam) : 0;
}

void TApplication::ProcessMessages() {
  while (!queue_.empty()) {
    // The entry is copied out before popping because WndProc may post more messages, which this
    // same loop then handles; a message whose control is gone meanwhile is skipped.
    Posted p = queue_.front();
    queue_.pop_front();
    if (TWinControl* c = FindControl(p.target)) c->WndProc(p.msg);
  }
}

HWND TApplication::AllocateHandle(TWinControl* control) {
  // Handles start at 0x100 and only increase, which keeps handles_ sorted for the binary search in
  // FindControl; a released handle is not handed out again.
  const HWND h = nextHandle_++;
  handles_.emplace_back(h, control);
  return h;
}

void TApplication::ReleaseHandle(HWND handle) {
  std::erase_if(handles_, [&](const auto& e) { return e.first == handle; });
}

TWinControl* TApplication::FindControl(HWND handle) const {
  // Handle 0 is never allocated here, so it always means no control.
  if (handle == 0) return nullptr;
  // Handles are allocated in increasing order, so the table is sorted.
  auto it = std::lower_bound(handles_.begin(), handles_.end(), handle,
                             [](const auto& e, HWND h) { return e.first < h; });
  return it != handles_.end() && it->first == handle ? it->second : nullptr;
}

void TApplication::AddForm(TCustomForm* form) {
  forms_.push_back(form);
  // The first form added becomes the main form; RemoveForm clears it without promoting another.
  if (!mainForm_) mainForm_ = form;
}

void TApplication::RemoveForm(TCustomForm* form) {
  std::erase(forms_, form);
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TApplication::SetActiveForm(TCustomForm* form) { activeForm_ = form; }

TModalResult TApplication::MessageBox(std::string_view text, std::string_view caption,
                                      unsigned flags) {
  TMessageBoxRequest r;
  r.Text = std::string(text);
  r.Caption = std::string(caption);
  // The icon constants sit in bits 4 to 7 and the button constants in bits 0 to 3. For example,
  // MB_YESNO | MB_ICONQUESTION (0x24) gives mtConfirmation with Yes and No. Other values fall back
  // to mtCustom and a single OK button.
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      r.Type = mtError;
      break;
    case MB_ICONQUESTION:
      r.Type = mtConfirmation;
      break;
    case MB_ICONWARNING:
      r.Type = mtWarning;
      break;
    case MB_ICONINFORMATION:
      r.Type = mtInformation;
      break;
    default:
      r.Type = mtCustom;
  }
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      r.Buttons = {mbOK, mbCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      r.Buttons = {mbAbort, mbRetry, mbIgnore};
      break;
    case MB_YESNOCANCEL:
      r.Buttons = {mbYes, mbNo, mbCancel};
      break;
    case MB_YESNO:
      r.Buttons = {mbYes, mbNo};
      break;
    case MB_RETRYCANCEL:
      r.Buttons = {mbRetry, mbCancel};
      break;
    default:
      r.Buttons = {mbOK};
  }
  return backend_->ShowMessageBox(r);
}

void TApplication::SetShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
}

TScreen::TScreen()
    : hintFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()),
      fonts_(std::make_unique<TStringList>()) {
  for (const char* name : {"Arial", "MS Sans Serif", "SimSun", "Tahoma"}) fonts_->Add(name);
}

TScreen::~TScreen() = default;

void TScreen::SetSize(int width, int height) {
  // Both sizes are clamped to 1..100000, so zero or negative input becomes 1.
  width_ = std::clamp(width, 1, 100000);
  height_ = std::clamp(height, 1, 100000);
}

TCustomForm* TScreen::ActiveForm() const { return Application().ActiveForm(); }

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* form = ActiveForm();
  return form ? form->ActiveControl() : nullptr;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

void TApplication::AddObserver(TModelObserver* observer) {
  // Null and duplicate registrations are ignored, so each observer is called once per
  // notification.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void TApplication::RemoveObserver(TModelObserver* observer) { std::erase(observers_, observer); }

bool PostMessage(HWND handle, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  return Application().PostMessage(handle, msg, wParam, lParam);
}

LRESULT SendMessage(HWND handle, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  return Application().SendMessage(handle, msg, wParam, lParam);
}

void NotifyPropertyChanged(TPersistent& object, TChange change) {
  // Notify walks a copy of the observer list, so an observer may remove itself while being called.
  Application().Notify([&](TModelObserver& o) { o.PropertyChanged(object, change); });
}

void NotifyComponentDestroying(TComponent& c) {
  Application().Notify([&](TModelObserver& o) { o.ComponentDestroying(c); });
}

}  // namespace pxq::vcl
