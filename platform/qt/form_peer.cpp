/*
 * Builds a form's Qt window: a top-level widget holding an optional menu bar above a client widget
 * the size of the form. Closing the window is passed to the model as WM_CLOSE. ShowWindow syncs
 * the form, then sets modality and placement before showing it. The main menu is mirrored into
 * QMenuBar and QMenu actions that call the model items' Click. A change to any item empties the
 * bar at once and rebuilds it on the next turn of the event loop, and the window's height adds the
 * menu bar's height to the form's.
 */
#include "platform/qt/form_peer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "platform/qt/text.h"
#include "platform/qt/view.h"

namespace pxq::qt {

namespace {

// The form's window: closing it asks the model to close the form, which decides.
class FormWindow : public QWidget {
 public:
  // Keeps the form's handle rather than a pointer, so a form that is already freed is simply not
  // found by FindControl.
  FormWindow(QtView& view, vcl::HWND form) : view_(view), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event stops Qt from closing the window; it hides only if the model's close
    // handling decides so.
    event->ignore();
    if (vcl::TWinControl* form = vcl::FindControl(form_)) {
      form->Perform(vcl::WM_CLOSE);
      view_.InputDone();
    }
  }

 private:
  QtView& view_;
  vcl::HWND form_;
};

}  // namespace

void FillMenu(QtView& view, QMenu& menu, vcl::TMenuItem& root, const vcl::TFont& font) {
  menu.setFont(ToQFont(font));
  for (int i = 0; i < root.Count(); ++i) {
    vcl::TMenuItem* item = root.Items(i);
    if (!item->Visible()) continue;
    // A caption of exactly "-" becomes a separator and gets no action.
    if (item->Caption() == "-") {
      menu.addSeparator();
      continue;
    }
    const QString caption = Decode(font, item->Caption());
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item->Enabled());
      FillMenu(view, *sub, *item, font);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setEnabled(item->Enabled());
    // An item that is checked, is a radio item or auto-checks becomes checkable, so its mark can
    // show.
    action->setCheckable(item->Checked() || item->RadioItem() || item->AutoCheck());
    action->setChecked(item->Checked());
    // Menus are emptied as soon as an item changes or goes away, so `item` is alive here.
    QObject::connect(action, &QAction::triggered, &menu, [&view, item] {
      item->Click();
      view.InputDone();
    });
  }
}

FormPeer::FormPeer(QtView& view, vcl::TCustomForm& form) : Peer(view, form), form_(form) {
  auto* window = new FormWindow(view, form.Handle());
  // Controls are placed on client_, which lies below the menu bar, while the window stays the
  // widget the peer reports.
  client_ = new QWidget(window);
  client_->setFocusPolicy(Qt::NoFocus);
  SetWidget(window);
  window->setAttribute(Qt::WA_InputMethodEnabled);
}

FormPeer::~FormPeer() {
  // Clearing deletes the actions, whose lambdas hold raw pointers to menu items.
  if (menuBar_) menuBar_->clear();
}

void FormPeer::ShowWindow() {
  QWidget* window = Widget();
  if (!window) return;
  // Syncing everything first gives the window its final size, so the centring below uses it.
  Sync(vcl::TChange::Any());
  window->setWindowModality(form_.FormState().Contains(vcl::fsModal) ? Qt::ApplicationModal
                                                                     : Qt::NonModal);
  // Any position other than poDesigned centres the window on the primary screen; a poDesigned form
  // is placed by SyncGeometry at its Left and Top.
  if (form_.Position() != vcl::poDesigned) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = window->geometry();
      frame.moveCenter(screen->availableGeometry().center());
      window->move(frame.topLeft());
    }
  }
  switch (form_.WindowState()) {
    case vcl::wsMaximized:
      window->showMaximized();
      break;
    case vcl::wsMinimized:
      window->showMinimized();
      break;
    default:
      window->show();
  }
  window->raise();
  window->activateWindow();
}

void FormPeer::HideWindow() {
  if (QWidget* window = Widget()) window->hide();
}

bool FormPeer::Mouse(QMouseEvent& event, QPoint pos) {
  const int menu = MenuHeight();
  // Points over the menu bar return false and are left to the bar; the rest shift up by its
  // height, so y 30 under a 20-pixel bar reaches the form as 10.
  if (pos.y() < menu) return false;
  FeedMouse(event, pos - QPoint(0, menu));
  return true;
}

int FormPeer::MenuHeight() const {
  return menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
}

void FormPeer::SyncGeometry() {
  QWidget* window = Widget();
  const int menu = MenuHeight();
  const QSize size(form_.Width(), form_.Height() + menu);
  // Only sizeable borders let the user resize the window; every other style fixes it at the
  // computed size.
  if (form_.BorderStyle() == vcl::bsSizeable || form_.BorderStyle() == vcl::bsSizeToolWin) {
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
  } else {
    window->setFixedSize(size);
  }
  if (form_.Position() == vcl::poDesigned) window->move(form_.Left(), form_.Top());
  if (menuBar_) menuBar_->setGeometry(0, 0, form_.Width(), menu);
  client_->setGeometry(0, menu, form_.Width(), form_.Height());
}

void FormPeer::SyncContent() {
  Widget()->setWindowTitle(DecodeTitle(form_.Caption()));
  // The menu is rebuilt only when the form points at a different main menu from the one last
  // built.
  if (form_.Menu() != builtMenu_) RebuildMenu();
}

void FormPeer::MenuChanged() {
  // Emptied at once, before the changed item can be freed, so no action can reach it.
  if (menuBar_) menuBar_->clear();
  // Several changes made before the timer fires share one rebuild.
  if (menuPending_) return;
  menuPending_ = true;
  // Tied to menuContext_, so Qt drops the call if that object is destroyed first.
  QTimer::singleShot(0, &menuContext_, [this] {
    menuPending_ = false;
    RebuildMenu();
  });
}

void FormPeer::RebuildMenu() {
  vcl::TMainMenu* menu = form_.Menu();
  builtMenu_ = menu;
  // With no menu and no bar yet there is nothing to build or hide.
  if (!menu && !menuBar_) return;
  if (!menuBar_) menuBar_ = new QMenuBar(Widget());
  menuBar_->clear();
  menuBar_->setFont(ToQFont(*form_.Font()));
  if (menu) {
    vcl::TMenuItem& root = *menu->Items();
    for (int i = 0; i < root.Count(); ++i) {
      vcl::TMenuItem* item = root.Items(i);
      if (!item->Visible()) continue;
      QMenu* sub = menuBar_->addMenu(Decode(*form_.Font(), item->Caption()));
      sub->setEnabled(item->Enabled());
      FillMenu(View(), *sub, *item, *form_.Font());
    }
  }
  menuBar_->setVisible(menu != nullptr);
  // The menu height may have changed, so the window size and the client's offset are redone.
  SyncGeometry();
}

}  // namespace pxq::qt
