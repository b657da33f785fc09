/*
 * Implements top-level forms. The constructor registers the form with the application and the
 * destructor unregisters it. After construction, AfterConstruction reads the descriptions of the
 * class chain and raises OnCreate. FocusControl moves focus by raising exit events upward and then
 * enter events downward, and a generation counter lets it detect handlers that move the focus
 * again. Showing, hiding and activation keep the application's active form in step. ShowModal runs
 * the backend loop, which polls ModalDone until a result is accepted. Release posts a message that
 * WndProc answers by deleting the form.
 */
#include "platform/vcl/form.h"

#include "platform/vcl/form_description.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::vcl {

PXQ_REGISTER_CLASS(TCustomForm, TWinControl)
void TCustomForm::DefineClass(TClassBuilder<TCustomForm>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  c.Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  // Reference properties hold another component rather than a value.
  c.Reference<TWinControl>("ActiveControl", &TCustomForm::ActiveControl,
                           &TCustomForm::SetActiveControl);
  c.Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
  // Passing ModalResultIdents lets a description write names such as mrOk instead of numbers.
  c.Int("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult,
        &ModalResultIdents());
  c.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
  c.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
  c.Set("BorderIcons", "TBorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
  c.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  c.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
  c.Bool("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled);
  c.Int("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  c.Int("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  c.Bool("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
  c.Reference<TMainMenu>("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  c.Event("OnCreate", &TCustomForm::OnCreate);
  c.Event("OnDestroy", &TCustomForm::OnDestroy);
  c.Event("OnShow", &TCustomForm::OnShow);
  c.Event("OnHide", &TCustomForm::OnHide);
  c.Event("OnActivate", &TCustomForm::OnActivate);
  c.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  c.Event("OnClose", &TCustomForm::OnClose, "TCloseEvent");
  c.Event("OnCloseQuery", &TCustomForm::OnCloseQuery, "TCloseQueryEvent");
  // These inherited properties are hidden from descriptions of forms.
  c.Unpublish("TabOrder");
  c.Unpublish("TabStop");
  c.Unpublish("Align");
}

PXQ_REGISTER_CLASS(TForm, TCustomForm)
void TForm::DefineClass(TClassBuilder<TForm>&) {}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // Calls the base setter directly, so construction runs no OnHide, deactivation or observer
  // notification.
  TWinControl::SetVisible(false);  // a new form is hidden
  SetBounds(0, 0, 320, 240);
  Application().AddForm(this);
}

TCustomForm::~TCustomForm() { Application().RemoveForm(this); }

void TCustomForm::AfterConstruction() {
  // Descriptions are read while fsCreating is still set, and OnCreate runs only afterwards, so its
  // handlers see the described property values.
  ReadDescriptions();
  formState_ -= fsCreating;
  DoCreate();
}

void TCustomForm::ReadDescriptions() {
  std::vector<const TMetaClass*> chain;
  // Inserting at the front orders the chain root first and the form's own class last, so later
  // descriptions override earlier ones.
  for (const TMetaClass* c = &ClassType(); c; c = c->Parent()) chain.insert(chain.begin(), c);
  std::vector<std::string_view> texts;
  for (const TMetaClass* c : chain) {
    if (!c->Description().empty()) texts.push_back(c->Description());
  }
  if (!texts.empty()) ReadDescription(this, texts);
}

void TCustomForm::BeforeDestruction() {
  // The hide and OnDestroy run only on the first pass, before the component is marked as
  // destroying.
  if (!ComponentState().Contains(csDestroying)) {
    if (Visible()) {
      formState_ -= fsModal;
      SetVisible(false);
    }
    OnDestroy(this);
  }
  // Both pointers are cleared before the base teardown frees the child controls, so the form does
  // not keep pointers to them.
  activeControl_ = nullptr;
  focused_ = nullptr;
  TWinControl::BeforeDestruction();
  if (Application().ActiveForm() == this) Application().SetActiveForm(nullptr);
}

void TCustomForm::DoCreate() { OnCreate(this); }

// --- Focus ---------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Passing the form itself means that no control is active.
  if (control == this) control = nullptr;
  if (control && !ContainsControl(control)) return;
  // While the form is loading or hidden the control is only recorded. SetWindowFocus moves the
  // focus there when the form is activated.
  if (Loading() || !Visible()) {
    activeControl_ = control;
    return;
  }
  FocusControl(control ? control : this);
}

bool TCustomForm::FocusControl(TWinControl* control) {
  if (!control || !ContainsControl(control)) return false;
  if (control != this && !control->CanFocus()) return false;
  // Inside this method a null target stands for the form itself.
  TWinControl* target = control == this ? nullptr : control;
  if (!Visible() || Loading()) {
    activeControl_ = target;
    return true;
  }
  if (target == focused_ && activeControl_ == target) return true;
  // Every call increments the counter. If an exit or enter handler calls FocusControl again, the
  // counter no longer matches this call's generation, so this call stops and reports whether the
  // nested move still left its target active.
  const unsigned generation = ++focusGeneration_;
  activeControl_ = target;
  // Leave the old control and every container that does not hold the new one.
  while (focused_ && !(target && focused_->ContainsControl(target))) {
    TWinControl* leaving = focused_;
    leaving->Perform(CM_EXIT);
    if (generation != focusGeneration_) return activeControl_ == target;
    // A handler changed focused_ (for example through DefocusControl), so the exit walk stops.
    if (focused_ != leaving) break;  // the control went away meanwhile
    TWinControl* up = leaving->Parent();
    focused_ = up == this ? nullptr : up;
  }
  // Enter every container on the way down, then the control.
  while (focused_ != target) {
    TWinControl* stop = focused_ ? focused_ : this;
    TWinControl* next = target;
    while (next->Parent() && next->Parent() != stop) next = next->Parent();
    // The target is not below stop, so nothing can be entered.
    if (next->Parent() != stop) break;
    focused_ = next;
    next->Perform(CM_ENTER);
    if (generation != focusGeneration_) return activeControl_ == target;
  }
  // Observers are told only when the move finished without interruption.
  Application().Notify([&](TModelObserver& o) { o.FocusChanged(*this, activeControl_); });
  return true;
}

void TCustomForm::DefocusControl(TWinControl* w, bool removing) {
  if (!w) return;
  // Removal moves focused_ to w's parent without raising exit events. It becomes null if that
  // parent is the form, missing or outside the form.
  if (removing && w->ContainsControl(focused_)) {
    TWinControl* up = w->Parent();
    focused_ = (!up || up == this || !ContainsControl(up)) ? nullptr : up;
  }
  if (!w->ContainsControl(activeControl_)) return;
  // While the form is destroying or hidden, the active control is simply dropped without events.
  if (ComponentState().Contains(csDestroying) || !Visible()) {
    activeControl_ = nullptr;
    return;
  }
  // The focus falls back on the form: what is still entered is left.
  FocusControl(this);
}

// Nothing happens when no further control qualifies.
void TCustomForm::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  TWinControl* next = FindNextControl(current, goForward, checkTabStop, false);
  if (next) FocusControl(next);
}

void TCustomForm::SetWindowFocus() {
  if (activeControl_ && activeControl_->CanFocus()) {
    TWinControl* target = activeControl_;
    // activeControl_ is first set to what is actually entered, so if FocusControl rejects the
    // target the form still points at the entered control.
    activeControl_ = focused_;
    FocusControl(target);
  } else {
    activeControl_ = nullptr;
    // With no usable active control, focus goes to the first tab-stop control, if there is one.
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first) FocusControl(first);
  }
}

// --- Showing and closing -------------------------------------------------------------------

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

// Shows in this order: position the form, raise OnShow with fsShowing set, make it visible, notify
// observers, activate. Hiding raises OnHide before the window goes away. A form being destroyed
// cannot be shown.
void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (ComponentState().Contains(csDestroying) && visible) return;
  if (visible) {
    PlaceByPosition();
    formState_ += fsShowing;
    DoShow();
    formState_ -= fsShowing;
    TWinControl::SetVisible(true);
    formState_ += fsVisible;
    Application().Notify([&](TModelObserver& o) { o.FormShown(*this); });
    Activate();
  } else {
    DoHide();
    TWinControl::SetVisible(false);
    formState_ -= fsVisible;
    if (Application().ActiveForm() == this) Deactivate();
    Application().Notify([&](TModelObserver& o) { o.FormHidden(*this); });
  }
}

// Only the four centring positions move the form. Example: with no usable reference form, on a
// 1024×768 screen a 320×240 form goes to left 352, top 264.
void TCustomForm::PlaceByPosition() {
  const TControl* around = nullptr;
  switch (position_) {
    case poMainFormCenter:
      around = Application().MainForm();
      break;
    case poOwnerFormCenter:
      around = dynamic_cast<TCustomForm*>(Owner());
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  // The form falls back to the screen when the reference form is the form itself, hidden, or null
  // (for example an owner that is not a form).
  if (around == this || (around && !around->Visible())) around = nullptr;
  const TRect area =
      around ? around->BoundsRect() : TRect{0, 0, Screen().Width(), Screen().Height()};
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::Show() {
  SetVisible(true);
  // SetVisible returns early for a visible form, so this brings an already visible but inactive
  // form to the front.
  if (!Active()) Activate();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() { OnShow(this); }
void TCustomForm::DoHide() { OnHide(this); }

bool TCustomForm::Active() const { return Application().ActiveForm() == this; }

// The previous form is deactivated before this one becomes active. SetWindowFocus then moves the
// focus to the recorded control before OnActivate runs.
void TCustomForm::Activate() {
  TCustomForm* previous = Application().ActiveForm();
  if (previous == this) return;
  if (previous) previous->Deactivate();
  Application().SetActiveForm(this);
  formState_ += fsActivated;
  SetWindowFocus();
  OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (Application().ActiveForm() == this) Application().SetActiveForm(nullptr);
  OnDeactivate(this);
}

TModalResult TCustomForm::ShowModal() {
  // Disabled forms, visible forms and forms that are already modal are rejected.
  if (Visible() || !Enabled() || formState_.Contains(fsModal)) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  TCustomForm* previous = Application().ActiveForm();
  formState_ += fsModal;
  modalResult_ = mrNone;
  // The handle is saved because the lookup after the loop checks, by handle, whether the form is
  // still registered.
  const HWND self = Handle();
  Show();
  Application().Backend().RunModal(*this);
  // The form may have been freed by a handler meanwhile only through Release, which waits
  // for the message queue; it still exists here.
  if (Application().FindControl(self) != this) return mrCancel;
  formState_ -= fsModal;
  TModalResult result = modalResult_;
  Hide();
  // The previously active form gets the activation back only if it is still visible.
  if (previous && previous != this && previous->Visible()) previous->Activate();
  return result;
}

bool TCustomForm::ModalDone() {
  // Once the application is terminating, an unanswered modal session is treated as cancelled.
  if (Application().Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
  if (modalResult_ == mrNone) return false;
  TCloseAction action = caNone;
  // OnClose starts with caHide. A refused query or the action caNone resets the result, so the
  // loop continues. Any other action ends the session, and caFree also posts a release.
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) {
    modalResult_ = mrNone;
    return false;
  }
  if (action == caFree) Release();
  return true;
}

// Only stores the result; the modal loop acts on it at its next ModalDone check.
void TCustomForm::SetModalResult(TModalResult r) { modalResult_ = r; }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TCustomForm::Close() {
  // A modal form only records mrCancel here; OnCloseQuery and OnClose run later in ModalDone.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone:
      break;
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Hide();
      Release();
      break;
  }
}

// Deletion happens when WndProc receives CM_RELEASE, so the form outlives the handler that
// released it.
void TCustomForm::Release() { Application().PostMessage(Handle(), CM_RELEASE); }

// Observers hear of a window-state change only when the state actually changes.
void TCustomForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  Changed(TContentChange::WindowState);
}

// Returns the first control in tab order that is a TButton marked Default and able to take the
// focus; CancelButton does the same for Cancel.
TButtonControl* TCustomForm::DefaultButton() const {
  for (TWinControl* w : GetTabOrderList()) {
    auto* b = dynamic_cast<TButton*>(w);
    if (b && b->Default() && b->CanFocus()) return b;
  }
  return nullptr;
}

TButtonControl* TCustomForm::CancelButton() const {
  for (TWinControl* w : GetTabOrderList()) {
    auto* b = dynamic_cast<TButton*>(w);
    if (b && b->Cancel() && b->CanFocus()) return b;
  }
  return nullptr;
}

bool TCustomForm::DialogKey(Word key, TShiftState shift) {
  // Alt combinations are left to other handlers, and Ctrl+Tab below is not consumed.
  if (shift.Contains(ssAlt)) return false;
  switch (key) {
    case VK_TAB:
      if (shift.Contains(ssCtrl)) return false;
      SelectNext(activeControl_, !shift.Contains(ssShift), true);
      return true;
    case VK_RETURN: {
      // A focused button is clicked itself on Enter; otherwise the default button is clicked.
      TButtonControl* button = dynamic_cast<TButton*>(activeControl_);
      if (!button) button = DefaultButton();
      if (!button) return false;
      button->Click();
      return true;
    }
    case VK_ESCAPE: {
      TButtonControl* button = CancelButton();
      if (!button) return false;
      button->Click();
      return true;
    }
    default:
      return false;
  }
}

namespace {
// Depth-first in child order: each control gets the character before its children, and a hidden or
// disabled control is skipped together with everything inside it.
bool OfferDialogChar(TWinControl* parent, char ch) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->DialogChar(ch)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && OfferDialogChar(w, ch)) return true;
  }
  return false;
}
}  // namespace

// A disabled form offers the character to no control.
bool TCustomForm::DialogChar(char ch) { return Enabled() && OfferDialogChar(this, ch); }

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  menu_ = menu;
  Changed(TContentChange::Menu);
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
  // After the base handling, pointers to a removed component are cleared so that neither refers to
  // a freed control.
  TWinControl::Notification(c, op);
  if (op == opRemove && c) {
    if (c == activeControl_) activeControl_ = nullptr;
    if (c == focused_) focused_ = nullptr;
  }
}

void TCustomForm::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_RELEASE:
      // Nothing may touch the form after this delete, so the handler returns at once.
      delete this;
      return;
    case CM_DIALOGKEY:
      // The message result is 1 when the form consumed the key and 0 otherwise.
      msg.Result =
          DialogKey(static_cast<Word>(msg.WParam), KeyDataToShiftState(msg.LParam)) ? 1 : 0;
      return;
    case WM_CLOSE:
      Close();
      return;
    default:
      TWinControl::WndProc(msg);
  }
}

}  // namespace pxq::vcl
