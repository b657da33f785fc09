/*
 * Keeps a registry from control classes to peer factories, and a Peer base class that owns the Qt
 * widget of one control. CreatePeerAs walks the control's class chain towards its bases and uses
 * the first class that has a factory. Once a derived constructor has called SetWidget, Sync sends
 * each announced change to the matching Sync* step and holds the syncing counter up while it runs.
 * Mouse events go back to the control as the platform's button messages through FeedMouse.
 */
#include "platform/qt/peer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <vector>

#include "platform/qt/text.h"

namespace pxq::qt {

namespace {

struct Registration {
  const vcl::TMetaClass* cls;
  PeerFactory factory;
};

// Built on first use, so a RegisterPeer call made while other statics are still being set up still
// finds an existing vector.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

}  // namespace

// Registering a class a second time replaces its factory, so the registry holds at most one entry
// per class.
void RegisterPeer(const vcl::TMetaClass& cls, PeerFactory factory) {
  for (Registration& r : Registry()) {
    if (r.cls == &cls) {
      r.factory = std::move(factory);
      return;
    }
  }
  Registry().push_back({&cls, std::move(factory)});
}

std::unique_ptr<Peer> CreatePeer(QtView& view, vcl::TControl& control) {
  return CreatePeerAs(control.ClassType(), view, control);
}

std::unique_ptr<Peer> CreatePeerAs(const vcl::TMetaClass& cls, QtView& view,
                                   vcl::TControl& control) {
  // The nearest class wins. For example, a control of a class derived from TComboBox with no
  // factory of its own gets the TComboBox factory. The result is nullptr when no class in the
  // chain has a factory.
  for (const vcl::TMetaClass* c = &cls; c; c = c->Parent()) {
    for (const Registration& r : Registry()) {
      if (r.cls == c) return r.factory(view, control);
    }
  }
  return nullptr;
}

// Stored as a dynamic property of the widget, so it needs no subclass and can be read back from
// any QWidget pointer.
void MarkOwnInput(QWidget* widget) { widget->setProperty("pxqOwnInput", true); }
bool HasOwnInput(const QWidget* widget) { return widget->property("pxqOwnInput").toBool(); }

Peer::Peer(QtView& view, vcl::TControl& control) : view_(view), control_(control) {}

Peer::~Peer() {
  // With no widget, SetWidget was never called and there is nothing to release.
  if (!widget_) return;
  // The widget may be handling the event that freed the control: it goes after that event.
  widget_->hide();
  widget_->deleteLater();
}

void Peer::SetWidget(QWidget* widget) {
  widget_ = widget;
  widget->setFocusPolicy(Qt::NoFocus);  // the focus follows the model only
  widget->setObjectName(QString::fromStdString(control_.Name()));
}

// A counter rather than a flag: a Sync reached from inside another Sync keeps Syncing() true until
// the outer one ends.
void Peer::Sync(vcl::TChange change) {
  if (!widget_) return;
  ++syncing_;
  switch (change.GetKind()) {
    // Any is a full refresh. Geometry and visibility come first, and content comes last, after the
    // font that decodes its texts.
    case vcl::TChange::Kind::Any:
      SyncGeometry();
      SyncVisible();
      widget_->setEnabled(control_.Enabled());
      SyncFont();
      SyncHint();
      SyncContent();
      break;
    case vcl::TChange::Kind::Structure:
      SyncStructure(*change.Structure());
      break;
    case vcl::TChange::Kind::Content:
      SyncContent();
      break;
  }
  --syncing_;
}

void Peer::SyncStructure(vcl::TStructureChange change) {
  using enum vcl::TStructureChange;
  switch (change) {
    case Bounds:
      SyncGeometry();
      break;
    case Visible:
      SyncVisible();
      break;
    case Enabled:
      widget_->setEnabled(control_.Enabled());
      break;
    case Font:
    case Color:
      // Texts are decoded by the font's character set, and some peers paint in the colours.
      SyncFont();
      SyncContent();
      break;
    case Hint:
      SyncHint();
      break;
    case Name:
      widget_->setObjectName(QString::fromStdString(control_.Name()));
      break;
    // Nothing to do for these; each reason is given in its own comment.
    case Align:     // the new bounds follow
    case ZOrder:    // the view restacks the siblings
    case TabOrder:  // the focus follows the model's tab order, not the widgets'
    case TabStop:
      break;
  }
}

void Peer::SyncFont() {
  widget_->setFont(ToQFont(*control_.Font()));
  SyncColor();
}

void Peer::SyncGeometry() {
  widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
}

// For example, take a control with ParentShowHint set whose parent has it cleared: the walk stops
// at the parent, and the parent's ShowHint decides.
void Peer::SyncHint() {
  // A control shows hints when it says so, or its parent does when it follows its parent.
  const vcl::TControl* c = &control_;
  while (c->ParentShowHint() && c->Parent()) c = c->Parent();
  // "short|long": the tool tip is the short part.
  const std::string& hint = control_.Hint();
  // With no '|' find returns npos, and substr keeps the whole hint.
  const std::string shortHint = hint.substr(0, hint.find('|'));
  widget_->setToolTip(c->ShowHint() ? Decode(*control_.Font(), shortHint) : QString());
}

void Peer::SyncVisible() { widget_->setVisible(control_.Visible()); }

void Peer::SyncColor() {
  QPalette palette = widget_->palette();
  const QColor text = ToQColor(control_.Font()->Color());
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Window, ToQColor(control_.Color()));
  widget_->setPalette(palette);
  // Without autofill the Window colour set above would not be painted behind the widget.
  widget_->setAutoFillBackground(true);
}

bool Peer::Mouse(QMouseEvent& event, QPoint pos) {
  FeedMouse(event, pos);
  return true;
}

void Peer::FeedMouse(const QMouseEvent& event, QPoint pos) {
  // Only the left and right buttons become messages. A right double click is dropped below.
  const bool left = event.button() == Qt::LeftButton;
  const bool right = event.button() == Qt::RightButton;
  if (!left && !right) return;
  uint32_t msg = 0;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      msg = left ? vcl::WM_LBUTTONDOWN : vcl::WM_RBUTTONDOWN;
      break;
    case QEvent::MouseButtonRelease:
      msg = left ? vcl::WM_LBUTTONUP : vcl::WM_RBUTTONUP;
      break;
    case QEvent::MouseButtonDblClick:
      if (!left) return;
      msg = vcl::WM_LBUTTONDBLCLK;
      break;
    default:
      return;
  }
  vcl::WPARAM keys = 0;
  // buttons() is the state after the event: on a release the released button is no longer set in
  // keys.
  if (event.buttons() & Qt::LeftButton) keys |= vcl::MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= vcl::MK_RBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= vcl::MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= vcl::MK_CONTROL;
  control_.Perform(msg, keys, vcl::MakeLParam(pos.x(), pos.y()));
}

}  // namespace pxq::qt
