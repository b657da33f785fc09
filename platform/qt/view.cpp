/*
 * Bridges the UI model and Qt in both directions for as long as a QtView exists. The constructor
 * installs a QtBackend in the application, keeps the backend it replaced for the destructor,
 * registers as a model observer and filters every Qt event. Model changes arrive as observer
 * callbacks that build, remove or sync peers; the peers live in peers_, keyed by their control.
 * User input caught by eventFilter is fed to the model, and InputDone then runs the posted
 * messages and brings Qt's focus in line. Lookups from a widget back to its peer scan peers_
 * linearly.
 */
#include "platform/qt/view.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include "platform/qt/backend.h"
#include "platform/qt/fonts.h"
#include "platform/qt/form_peer.h"
#include "platform/qt/input.h"
#include "platform/qt/peer_registry.h"
#include "platform/vcl/menus.h"

namespace pxq::qt {

QtView::QtView() {
  LoadFontAliases();
  RegisterStandardPeers();
  // SetBackend hands back the backend it replaces, and the destructor puts that one back.
  previousBackend_ = vcl::Application().SetBackend(std::make_unique<QtBackend>(*this));
  vcl::Application().AddObserver(this);
  // An application-wide filter sees the events of every widget before the widget does, so input
  // reaches the model first.
  qApp->installEventFilter(this);
  // Messages the model posts are handled whenever Qt's event loop is about to wait.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [] { vcl::Application().ProcessMessages(); });
  // Forms shown before the view existed get their windows now.
  for (vcl::TCustomForm* form : vcl::Application().Forms()) {
    // Only visible forms are built here; the others are built when FormShown reports them.
    if (form->Visible()) FormShown(*form);
  }
}

// Filtering and observing stop before the peers go, so no event or callback reaches a peer that is
// being destroyed. Widgets whose deletion was posted are then deleted at once, not in a later pass
// of the event loop.
QtView::~QtView() {
  qApp->removeEventFilter(this);
  vcl::Application().RemoveObserver(this);
  vcl::Application().SetBackend(std::move(previousBackend_));
  peers_.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* QtView::WindowOf(const vcl::TCustomForm& form) const {
  FormPeer* peer = FormPeerOf(form);
  return peer ? peer->Widget() : nullptr;
}

Peer* QtView::PeerOf(const vcl::TControl& control) const {
  auto it = peers_.find(&control);
  return it == peers_.end() ? nullptr : it->second.get();
}

FormPeer* QtView::FormPeerOf(const vcl::TCustomForm& form) const {
  return dynamic_cast<FormPeer*>(PeerOf(form));
}

FormPeer* QtView::FormPeerOfWindow(const QWidget* window) const {
  for (const auto& [control, peer] : peers_) {
    if (peer->Widget() == window) return dynamic_cast<FormPeer*>(peer.get());
  }
  return nullptr;
}

// Climbs from the widget through its parents and stops at its window, so an inner child such as a
// list's viewport or a spin button maps to its control's peer. Each level scans all of peers_.
Peer* QtView::PeerOfWidget(QWidget* widget) const {
  for (; widget; widget = widget->parentWidget()) {
    for (const auto& [control, peer] : peers_) {
      if (peer->Widget() == widget) return peer.get();
    }
    if (widget->isWindow()) break;
  }
  return nullptr;
}

bool QtView::SaveScreenshot(const vcl::TCustomForm& form, const std::string& pngFile) const {
  QWidget* window = WindowOf(form);
  if (!window) return false;
  return window->grab().save(QString::fromStdString(pngFile), "PNG");
}

// --- Model to view -------------------------------------------------------------------------

void QtView::Build(vcl::TControl& control) {
  // Building twice is a no-op, which lets FormShown call this for a form that is shown again.
  if (PeerOf(control)) return;
  QWidget* host = nullptr;
  if (vcl::TWinControl* parent = control.Parent()) {
    Peer* parentPeer = PeerOf(*parent);
    // The parent has no peer yet; the child is built later by the parent's own recursive Build.
    if (!parentPeer) return;
    host = parentPeer->ChildHost();
  } else if (!dynamic_cast<vcl::TCustomForm*>(&control)) {
    // A control with no parent gets no peer unless it is a form.
    return;
  }
  std::unique_ptr<Peer> peer = CreatePeer(*this, control);
  // If the class has no registered peer, or the peer has no widget, the control is not shown.
  if (!peer || !peer->Widget()) return;
  if (host) peer->Widget()->setParent(host);
  Peer* p = peer.get();
  // The peer is stored before syncing and before the children, whose Build finds it through
  // PeerOf.
  peers_[&control] = std::move(peer);
  p->Sync(vcl::TChange::Any());
  if (auto* w = dynamic_cast<vcl::TWinControl*>(&control)) {
    for (int i = 0; i < w->ControlCount(); ++i) Build(*w->Controls(i));
  }
  // Later siblings lie above earlier ones, as in the model.
  if (host) p->Widget()->raise();
}

// Children go first, depth first; erasing the map entry destroys the peer it owns.
void QtView::Remove(vcl::TControl& control) {
  if (auto* w = dynamic_cast<vcl::TWinControl*>(&control)) {
    for (int i = 0; i < w->ControlCount(); ++i) Remove(*w->Controls(i));
  }
  peers_.erase(&control);
}

void QtView::ComponentDestroying(vcl::TComponent& c) {
  if (auto* control = dynamic_cast<vcl::TControl*>(&c)) {
    Remove(*control);
    return;
  }
  if (dynamic_cast<vcl::TMenuItem*>(&c)) MenusChanged();
}

void QtView::MenusChanged() {
  // Whoever owns the item, no menu bar keeps an action for it.
  for (const auto& [control, peer] : peers_) {
    if (auto* form = dynamic_cast<FormPeer*>(peer.get())) form->MenuChanged();
  }
}

// Rebuilding recreates the widgets under the new parent's host. If that parent has no peer yet,
// the control waits for the parent's Build.
void QtView::ParentChanged(vcl::TControl& c, vcl::TWinControl*) {
  Remove(c);
  Build(c);
}

void QtView::PropertyChanged(vcl::TPersistent& object, vcl::TChange change) {
  if (dynamic_cast<vcl::TMenuItem*>(&object)) {
    MenusChanged();
    return;
  }
  auto* control = dynamic_cast<vcl::TControl*>(&object);
  if (!control) return;
  Peer* peer = PeerOf(*control);
  if (!peer) return;
  // Raising each sibling in model order leaves the last one on top: raising A, then B, then C
  // stacks C over B over A.
  if (change == vcl::TStructureChange::ZOrder) {
    if (vcl::TWinControl* parent = control->Parent()) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        if (Peer* sibling = PeerOf(*parent->Controls(i))) sibling->Widget()->raise();
      }
    }
    return;
  }
  peer->Sync(change);
}

void QtView::FormShown(vcl::TCustomForm& form) {
  Build(form);
  if (FormPeer* peer = FormPeerOf(form)) {
    peer->ShowWindow();
    SyncFocus(form);
  }
}

void QtView::FormHidden(vcl::TCustomForm& form) {
  if (FormPeer* peer = FormPeerOf(form)) peer->HideWindow();
}

void QtView::FocusChanged(vcl::TCustomForm& form, vcl::TWinControl*) { SyncFocus(form); }

// The focus target is the active control's widget, or the window when there is no active control
// or it has no peer.
void QtView::SyncFocus(vcl::TCustomForm& form) {
  FormPeer* formPeer = FormPeerOf(form);
  if (!formPeer || !form.Visible()) return;
  vcl::TWinControl* focused = form.ActiveControl();
  Peer* peer = focused ? PeerOf(*focused) : nullptr;
  QWidget* widget = peer ? peer->Widget() : formPeer->Widget();
  QWidget* current = QApplication::focusWidget();
  // An in-place editor inside the control keeps the focus while it is open.
  const bool editing = current && current->isVisible() && HasOwnInput(current) && widget &&
                       widget->isAncestorOf(current);
  // setFocus is called only on a real change, so a focused widget is not focused again after each
  // input.
  if (widget && current != widget && !editing) {
    widget->setFocus(Qt::OtherFocusReason);
  }
  // The peer puts the caret and the selection where the model has them, as EditPeer's SyncCaret
  // does.
  if (peer) peer->AfterInput();
}

void QtView::InputDone() {
  // Messages run first, so the focus sync sees what their handlers decided.
  vcl::Application().ProcessMessages();
  if (vcl::TCustomForm* form = vcl::Application().ActiveForm()) SyncFocus(*form);
}

// --- View to model -------------------------------------------------------------------------

bool QtView::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Returning false lets Qt deliver the event. Widgets with their own input, such as an in-place
  // editor, are never fed to the model.
  if (!widget || HasOwnInput(widget)) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      return FeedKeyEvent(widget, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return FeedMouseEvent(widget, event);
    default:
      return false;
  }
}

bool QtView::FeedKeyEvent(QWidget* receiver, QEvent* event) {
  if (QApplication::activePopupWidget()) return false;  // an open drop-down list or menu
  // Keys go to the form of the receiving window, whichever widget inside it received them.
  FormPeer* formPeer = FormPeerOfWindow(receiver->window());
  if (!formPeer) return false;
  vcl::TCustomForm& form = formPeer->Form();
  if (event->type() == QEvent::InputMethod) {
    // Only the committed text is fed; an input method's pre-edit text is not.
    FeedText(form, static_cast<QInputMethodEvent*>(event)->commitString());
  } else {
    auto* key = static_cast<QKeyEvent*>(event);
    const vcl::Word vk = VirtualKey(*key);
    const vcl::TShiftState shift = ShiftOf(key->modifiers());
    if (event->type() == QEvent::KeyPress) {
      FeedKeyDown(form, vk, shift, key->text());
    } else {
      FeedKeyUp(form, vk, shift);
    }
  }
  InputDone();
  // The event is swallowed: the widget never sees the key and shows only what the model's syncs
  // give it.
  return true;
}

bool QtView::FeedMouseEvent(QWidget* receiver, QEvent* event) {
  Peer* peer = PeerOfWidget(receiver);
  if (!peer || !peer->Widget()) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  // The receiver may be an inner child, so the point is mapped again into the peer's widget. For a
  // viewport at (2, 20) in its tree, a click at (5, 5) becomes (7, 25).
  const QPoint pos = peer->Widget()->mapFromGlobal(global);
  vcl::TControl& control = peer->Control();
  // The form's handle is taken before the click runs model code. Afterwards, FindControl on the
  // handle and the PeerOf check tell whether the form still exists and the control keeps the same
  // peer, before a pop-up is shown for it.
  const vcl::HWND form = control.ParentForm() ? control.ParentForm()->Handle() : 0;
  // Qt is told the peer's answer: true swallows the event, false lets the widget handle it as
  // well.
  const bool used = peer->Mouse(*mouse, pos);
  InputDone();
  if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton &&
      vcl::FindControl(form) && PeerOf(control) == peer) {
    ShowPopupMenu(control, global);
  }
  return used;
}

void QtView::ShowPopupMenu(vcl::TControl& control, QPoint global) {
  // The pop-up menu of the control or of the nearest parent that has one.
  vcl::TPopupMenu* popup = nullptr;
  // Climbs the parents until one of them has a pop-up menu.
  for (vcl::TControl* c = &control; c && !popup; c = c->Parent()) popup = c->PopupMenu();
  if (!popup || !popup->AutoPopup()) return;
  // ExecPopupMenu finds the control again through the pop-up component.
  popup->SetPopupComponent(&control);
  // The menu takes the point in its form's client coordinates; the backend shows it.
  vcl::TCustomForm* form = control.ParentForm();
  FormPeer* formPeer = form ? FormPeerOf(*form) : nullptr;
  // The point is converted to client coordinates here and back to global ones in ExecPopupMenu, a
  // round trip through the model's Popup. Without a form peer, the global point is passed as it
  // is.
  const QPoint at = formPeer ? formPeer->ChildHost()->mapFromGlobal(global) : global;
  popup->Popup(at.x(), at.y());
}

void QtView::ExecPopupMenu(vcl::TPopupMenu& popup, int x, int y) {
  auto* control = dynamic_cast<vcl::TControl*>(popup.PopupComponent());
  vcl::TCustomForm* form = control ? control->ParentForm() : nullptr;
  FormPeer* formPeer = form ? FormPeerOf(*form) : nullptr;
  const QPoint global = formPeer ? formPeer->ChildHost()->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  vcl::TFont fallback;
  // Without a control, a default font decodes the captions.
  const vcl::TFont* font = control ? control->Font() : &fallback;
  QMenu menu;
  menu.setObjectName(QString::fromStdString(popup.Name()));
  FillMenu(*this, menu, *popup.Items(), *font);
  // exec blocks in its own event loop until an item is chosen or the menu closes; an empty menu is
  // not shown.
  if (!menu.isEmpty()) menu.exec(global);
}

}  // namespace pxq::qt
