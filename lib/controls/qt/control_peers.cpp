#include "lib/controls/qt/control_peers.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTabBar>

#include "lib/controls/bit_check_box.h"
#include "lib/controls/radio_controls.h"
#include "platform/qt/peer.h"
#include "platform/qt/text.h"

namespace pxq::controls::qt {

using namespace ::pxq::qt;  // the view and its peers

namespace {

QRect ToQRect(const vcl::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Paints what the bit check box says it looks like: background, picture frame, caption and
// focus rectangle.
class BitCheckBoxWidget : public QWidget {
 public:
  explicit BitCheckBoxWidget(controls::TBitCheckBox& box) : box_(&box) {}
  void Detach() { box_ = nullptr; }

 protected:
  // Qt's focus follows the model's, so these show the focus rectangle coming and going.
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }
  void paintEvent(QPaintEvent*) override {
    if (!box_) return;
    const controls::TBitCheckBoxPaint p = box_->PaintLayout();
    QPainter painter(this);
    painter.fillRect(ToQRect(p.Client), ToQColor(p.Background));
    if (p.Picture && !p.Picture->Empty() && p.FrameWidth > 0) {
      const int frames = std::max(p.Picture->Width() / p.FrameWidth, 1);
      painter.drawPixmap(p.PictureAt.X, p.PictureAt.Y, ToPixmap(*p.Picture, frames, p.Frame));
    }
    const vcl::TFont& font = *box_->Font();
    painter.setFont(ToQFont(font));
    const QString caption = Decode(font, p.Caption);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QRect text = ToQRect(p.TextRect);
    if (p.ShadowText) {
      painter.setPen(ToQColor(vcl::clBtnHighlight));
      painter.drawText(text.translated(1, 1), flags, caption);
    }
    painter.setPen(ToQColor(p.TextColor));
    painter.drawText(text, flags, caption);
    if (p.FocusRect) {
      painter.setPen(QPen(ToQColor(p.TextColor), 1, Qt::DotLine));
      painter.drawRect(ToQRect(*p.FocusRect).adjusted(0, 0, -1, -1));
    }
  }

 private:
  controls::TBitCheckBox* box_;
};

class BitCheckBoxPeer : public Peer {
 public:
  BitCheckBoxPeer(QtView& view, controls::TBitCheckBox& box) : Peer(view, box) {
    widget_ = new BitCheckBoxWidget(box);
    SetWidget(widget_);
  }
  ~BitCheckBoxPeer() override { widget_->Detach(); }

 protected:
  void SyncContent() override { widget_->update(); }
  void SyncColor() override { widget_->update(); }

 private:
  BitCheckBoxWidget* widget_;
};

// A transparent widget over a standard peer's widget that paints what the model adds to the
// native look. It follows its host's size and never takes the mouse; the host's repaints
// (text, state, colour and geometry changes) repaint it.
class Overlay : public QWidget {
 public:
  using Painter = std::function<void(QPainter&, QWidget& host)>;
  Overlay(QWidget* host, Painter painter) : QWidget(host), painter_(std::move(painter)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter_(painter, *parentWidget());
  }

 private:
  Painter painter_;
};

// TNtRadioButton: the native radio button with its caption area painted over in the control's
// Color and its caption drawn in its Font.
std::unique_ptr<Peer> NtRadioButtonPeer(QtView& view, vcl::TControl& control) {
  auto peer = CreatePeerAs(vcl::TRadioButton::StaticClass(), view, control);
  auto* radio = static_cast<controls::TNtRadioButton*>(&control);
  // The overlay dies with the widget, which the peer frees before the control goes.
  new Overlay(peer->Widget(), [radio](QPainter& painter, QWidget&) {
    const controls::TRadioCaptionPaint p = radio->CaptionPaint();
    const QRect fill = ToQRect(p.Fill);
    painter.fillRect(fill, ToQColor(p.Color));
    painter.setPen(ToQColor(p.Color));
    painter.drawRect(fill.adjusted(0, 0, -1, -1));
    const vcl::TFont& font = *radio->Font();
    painter.setFont(ToQFont(font));
    painter.setPen(ToQColor(font.Color()));
    const vcl::TRect client = radio->ClientRect();
    painter.drawText(QRect(p.TextLeft, client.Top, client.Right - p.TextLeft, client.Height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     Decode(font, p.Caption));
  });
  return peer;
}

// TExtPageControl: every tab of the standard page control's tab bar is drawn by the model's
// tab drawing (OnDrawTab, or the fixed colours and bold active tab).
std::unique_ptr<Peer> ExtPageControlPeer(QtView& view, vcl::TControl& control) {
  auto peer = CreatePeerAs(vcl::TPageControl::StaticClass(), view, control);
  auto* pages = static_cast<controls::TExtPageControl*>(&control);
  if (auto* tabs = peer->Widget()->findChild<QTabBar*>()) {
    new Overlay(tabs, [pages](QPainter& painter, QWidget& host) {
      auto& bar = static_cast<QTabBar&>(host);
      for (int i = 0; i < bar.count(); ++i) {
        const QRect r = bar.tabRect(i);
        const vcl::TRect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        const auto p = pages->DrawTab(i, rect, i == bar.currentIndex());
        if (!p) continue;  // the handler drew it
        painter.fillRect(ToQRect(p->Fill), ToQColor(p->FillColor));
        QFont font = ToQFont(*pages->Font());
        font.setBold(p->Bold);
        painter.setFont(font);
        painter.setPen(ToQColor(p->TextColor));
        painter.drawText(ToQRect(p->TextRect), Qt::AlignCenter | Qt::TextSingleLine,
                         ShownCaption(*pages->Font(), p->Text));
      }
    });
  }
  return peer;
}

}  // namespace

void RegisterControlPeers() {
  RegisterPeer<controls::TBitCheckBox, BitCheckBoxPeer>();
  RegisterPeer(controls::TNtRadioButton::StaticClass(), NtRadioButtonPeer);
  RegisterPeer(controls::TExtPageControl::StaticClass(), ExtPageControlPeer);
}

}  // namespace pxq::controls::qt
