// The Qt view driven offscreen through Qt events: the model sees what the headless tests see.
#include "platform/qt/view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/os/codepage.h"
#include "platform/qt/peer.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/placement.h"
#include "platform/vcl/spin.h"
#include "platform/vcl/toolbar.h"
#include "testing/testing.h"

namespace pxq::qt {

// A control class the view does not know: it gets the peer of its nearest known base class.
class TCodeEdit : public vcl::TEdit {
  PXQ_CLASS(TCodeEdit)
 public:
  using vcl::TEdit::TEdit;
};
// Registered with TEdit as its base and with no peer of its own, so the view gives it the edit's
// peer; the first test expects a QLineEdit.
PXQ_REGISTER_CLASS(TCodeEdit, vcl::TEdit)
void TCodeEdit::DefineClass(vcl::TClassBuilder<TCodeEdit>&) {}

namespace {

using namespace vcl;
using os::Ansi;

// One QApplication for the whole program (Qt allows only one).
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // These are static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "pxq_qt_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  // The QApplication is destroyed after the last test, once every view and form is gone.
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before gtest runs any test; gtest takes ownership of
// the environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The centre is in the widget's own coordinates, as QTest's mouse functions take them.
QPoint Center(QWidget* w) { return w->rect().center(); }

// A form with one control of each kind.
struct EveryControlForm {
  // Declared first, so the form exists when the constructor body places controls on it.
  TForm* form = CreateForm<TForm>(nullptr);
  TLabel* label;
  TLabel* big5Label;
  TCodeEdit* edit;
  TMaskEdit* maskEdit;
  TMemo* memo;
  TButton* ok;
  TButton* cancel;
  TCheckBox* check;
  TRadioButton* radio1;
  TRadioButton* radio2;
  TComboBox* combo;
  TListView* list;
  TPageControl* pages;
  TTabSheet* page1;
  TTabSheet* page2;
  TTabSheet* page3;
  TPanel* panel;
  TGroupBox* group;
  TSpinEdit* spin;
  TStringGrid* grid;
  TSpeedButton* speed;
  TToolBar* toolbar;
  TMainMenu* menu;
  std::vector<std::string> events;

  EveryControlForm() {
    form->SetName("frmEvery");
    // The first test expects the window title to read back as this text.
    form->SetCaption(Ansi("每种控件"));
    form->SetBounds(10, 10, 640, 420);
    form->Font()->SetName(Ansi("宋体"));
    form->Font()->SetCharset(GB2312_CHARSET);
    form->Font()->SetHeight(-12);
    // Key preview lets OnKeyDown see F1 and F2 before the focused control does; the list editor
    // test relies on F2 passing through here too.
    form->SetKeyPreview(true);
    form->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
      if (key == VK_F1 || key == VK_F2) events.push_back(key == VK_F1 ? "F1" : "F2");
    };
    menu = new TMainMenu(form);
    form->SetMenu(menu);
    auto* file = new TMenuItem(form);
    file->SetCaption(Ansi("文件"));
    menu->Items()->Add(file);
    toolbar = Place<TToolBar>(form, form, "tbMain", 0, 0, 640, 26);
    toolbar->SetAlign(alTop);
    auto* tool = new TToolButton(form);
    tool->SetName("tbnNew");
    tool->SetParent(toolbar);
    label = Place<TLabel>(form, form, "lblName", 8, 36, 60, 16);
    label->SetCaption(Ansi("名称(&N)"));
    big5Label = Place<TLabel>(form, form, "lblBig5", 8, 60, 60, 16);
    big5Label->Font()->SetCharset(CHINESEBIG5_CHARSET);
    // These bytes are in code page 950 under a Big5 font, so the label decodes them by its own
    // font's character set rather than the form's GB2312.
    big5Label->SetCaption(*os::WideToMultiByte(950, u"繁體"));
    edit = Place<TCodeEdit>(form, form, "edName", 80, 34, 120, 21);
    maskEdit = Place<TMaskEdit>(form, form, "meDate", 210, 34, 100, 21);
    // The mask test expects the typed digits "20240131" to read as "2024/01/31".
    maskEdit->SetEditMask("9999/99/99;1;_");
    spin = Place<TSpinEdit>(form, form, "seCount", 320, 34, 60, 21);
    spin->SetMaxValue(10);
    memo = Place<TMemo>(form, form, "mmNote", 400, 34, 120, 50);
    check = Place<TCheckBox>(form, form, "chkLock", 8, 90, 100, 17);
    check->SetCaption(Ansi("锁定"));
    // events records the handlers in order. Tests compare the whole vector, so any extra handler
    // call fails them.
    check->OnClick = [this](TObject*) { events.push_back("check"); };
    radio1 = Place<TRadioButton>(form, form, "rdoA", 110, 90, 60, 17);
    radio1->SetChecked(true);
    radio2 = Place<TRadioButton>(form, form, "rdoB", 180, 90, 60, 17);
    combo = Place<TComboBox>(form, form, "cboSort", 250, 90, 100, 21);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add(Ansi("料号"));
    combo->Items()->Add(Ansi("日期"));
    combo->SetItemIndex(0);
    speed = Place<TSpeedButton>(form, form, "btnFind", 360, 90, 23, 22);
    speed->SetCaption("...");
    speed->OnClick = [this](TObject*) { events.push_back("speed"); };
    list = Place<TListView>(form, form, "lvRows", 8, 120, 240, 100);
    list->SetViewStyle(vsReport);
    for (const char* caption : {"代码", "名称"}) list->Columns()->Add()->SetCaption(Ansi(caption));
    for (const char* code : {"A01", "B02", "C03"}) {
      TListItem* item = list->Items()->Add();
      item->SetCaption(code);
      item->SubItems()->Add(Ansi("物料"));
    }
    pages = Place<TPageControl>(form, form, "pgMain", 260, 120, 250, 120);
    page1 = new TTabSheet(form);
    page1->SetName("tsOne");
    page1->SetPageControl(pages);
    page1->SetCaption(Ansi("条件"));
    page2 = new TTabSheet(form);
    page2->SetName("tsTwo");
    page2->SetPageControl(pages);
    page2->SetCaption(Ansi("选项"));
    page3 = new TTabSheet(form);
    page3->SetName("tsThree");
    page3->SetPageControl(pages);
    page3->SetCaption(Ansi("隐藏"));
    // A hidden tab: the page control test expects two tabs until this one becomes visible.
    page3->SetTabVisible(false);
    pages->SetActivePage(page1);
    pages->OnChange = [this](TObject*) { events.push_back("page"); };
    panel = Place<TPanel>(form, form, "pnlBottom", 0, 370, 640, 50);
    panel->SetAlign(alBottom);
    // The group sits in the panel and the buttons sit in the group, so these peers are nested two
    // hosts deep.
    group = Place<TGroupBox>(form, panel, "grpButtons", 300, 2, 330, 46);
    ok = Place<TButton>(form, group, "btnOK", 10, 15, 75, 25);
    ok->SetCaption(Ansi("确定"));
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = Place<TButton>(form, group, "btnCancel", 100, 15, 75, 25);
    cancel->SetCaption(Ansi("取消"));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    grid = Place<TStringGrid>(form, form, "sgUsers", 8, 250, 300, 100);
    grid->SetCells(1, 1, Ansi("张三"));
    form->OnClose = [this](TObject*, TCloseAction&) { events.push_back("close"); };
  }
  ~EveryControlForm() { delete form; }
};

// Returns null when the control has no peer.
QWidget* W(QtView& view, TControl* c) {
  Peer* peer = view.PeerOf(*c);
  return peer ? peer->Widget() : nullptr;
}

// The form of every control, shown and active, with the view following it.
class QtViewForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Show, so the edit has the focus once the window appears.
    f.form->SetActiveControl(f.edit);
    f.form->Show();
    window = view.WindowOf(*f.form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // The key and focus checks need the window to be active, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  QWidget* Widget(TControl* c) { return W(view, c); }
  // Assumes that the list view's peer widget is a QTreeView.
  QTreeView* Tree() { return static_cast<QTreeView*>(Widget(f.list)); }
  // Clicks row `index` of the list view and answers the row's rectangle in the viewport.
  QRect ClickRow(int index) {
    const QRect row = Tree()->visualRect(Tree()->model()->index(index, 0));
    // The click lands on the viewport; the view's event filter maps it to the list's peer through
    // PeerOfWidget.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, row.center());
    return row;
  }
  // Sent to Qt's focus widget; the view's filter feeds it to the model before the widget sees it.
  void Key(Qt::Key key) { QTest::keyClick(window->focusWidget(), key); }

  // Declared before the form, so the view is built first and the form is shown to a live view. It
  // is destroyed last, so the form is deleted while the view still observes it.
  QtView view;
  EveryControlForm f;
  QWidget* window = nullptr;
};

TEST_F(QtViewForm, ShowsEveryControlAtItsBoundsWithItsTexts) {
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("每种控件"));
  // Every control has a widget at its bounds; the unknown class got the edit's peer.
  for (TControl* c : std::initializer_list<TControl*>{f.label, f.edit, f.memo, f.check, f.combo,
                                                      f.list, f.pages, f.grid, f.ok, f.spin}) {
    QWidget* w = Widget(c);
    ASSERT_NE(w, nullptr) << c->Name();
    // Geometry is relative to the parent's host, so it matches the model's Left and Top.
    EXPECT_EQ(w->geometry(), QRect(c->Left(), c->Top(), c->Width(), c->Height())) << c->Name();
  }
  EXPECT_NE(qobject_cast<QLineEdit*>(Widget(f.edit)), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(Widget(f.label))->text(), QString::fromUtf8("名称(N)"));
  EXPECT_EQ(static_cast<QLabel*>(Widget(f.big5Label))->text(), QString::fromUtf8("繁體"));
  // The font name resolves to an installed family through the aliases the view loaded.
  EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("宋体"))).family(), "Noto Serif CJK SC");
}

TEST_F(QtViewForm, TypedKeysAndInputMethodTextReachTheFocusedEdit) {
  // The focus followed the model's active control.
  EXPECT_EQ(QApplication::focusWidget(), Widget(f.edit));
  QTest::keyClicks(window->focusWidget(), "ab1");
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("中文"));
  QApplication::sendEvent(Widget(f.edit), &commit);
  // The edit's text is model bytes; the committed input-method text arrives encoded in the font's
  // code page.
  EXPECT_EQ(f.edit->Text(), "ab1" + Ansi("中文"));
  EXPECT_EQ(static_cast<QLineEdit*>(Widget(f.edit))->text(), QString::fromUtf8("ab1中文"));
  Key(Qt::Key_Backspace);
  // Backspace removes one character, both bytes of 文 in GB2312, not a single byte.
  EXPECT_EQ(f.edit->Text(), "ab1" + Ansi("中"));
}

TEST_F(QtViewForm, TabMovesTheFocusInTheModelsTabOrderAndQtFollows) {
  Key(Qt::Key_Tab);
  // The model moved the focus in its tab order, and Qt's focus follows through SyncFocus.
  EXPECT_EQ(f.form->ActiveControl(), f.maskEdit);
  EXPECT_EQ(QApplication::focusWidget(), Widget(f.maskEdit));
  QTest::keyClicks(window->focusWidget(), "20240131");
  EXPECT_EQ(f.maskEdit->EditText(), "2024/01/31");
}

TEST_F(QtViewForm, FunctionKeysGoThroughTheFormsKeyPreview) {
  Key(Qt::Key_F1);
  Key(Qt::Key_F2);
  EXPECT_EQ(f.events, (std::vector<std::string>{"F1", "F2"}));
}

// The model clicks, checks and selects; the widgets show what it decided.
TEST_F(QtViewForm, ClicksAreDecidedByTheModel) {
  // A single click makes the model toggle the check and focus it; the check box then shows the
  // state the model set.
  QTest::mouseClick(Widget(f.check), Qt::LeftButton, {}, Center(Widget(f.check)));
  EXPECT_TRUE(f.check->Checked());
  EXPECT_EQ(f.form->ActiveControl(), f.check);
  EXPECT_EQ(static_cast<QCheckBox*>(Widget(f.check))->checkState(), Qt::Checked);
  QTest::mouseClick(Widget(f.radio2), Qt::LeftButton, {}, Center(Widget(f.radio2)));
  EXPECT_TRUE(f.radio2->Checked());
  // Checking radio2 in the model unchecks radio1.
  EXPECT_FALSE(f.radio1->Checked());
  QTest::mouseClick(Widget(f.speed), Qt::LeftButton, {}, Center(Widget(f.speed)));

  ClickRow(1);
  // The model selects row 1, and Qt selects only that row.
  EXPECT_EQ(f.list->ItemIndex(), 1);
  EXPECT_TRUE(Tree()->selectionModel()->isRowSelected(1, {}));
  EXPECT_FALSE(Tree()->selectionModel()->isRowSelected(0, {}));
  // The radio button and the list row have no recording handler, so only the check and speed
  // clicks appear.
  EXPECT_EQ(f.events, (std::vector<std::string>{"check", "speed"}));
}

// F2 opens the in-place editor of the selected row's caption; Enter hands its text to the model.
TEST_F(QtViewForm, ListCaptionEditorHandsItsTextToTheModel) {
  ClickRow(1);
  Key(Qt::Key_F2);
  // F2 started editing in the model; the Qt editor found below lives in the viewport.
  ASSERT_TRUE(f.list->IsEditing());
  auto* editor = Tree()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // SyncFocus leaves the focus on an open in-place editor inside the control.
  EXPECT_EQ(QApplication::focusWidget(), editor);
  // The editor has its own input, so these keys reach it directly and bypass the model.
  QTest::keyClicks(editor, "B");
  QInputMethodEvent material;
  material.setCommitString(QString::fromUtf8("料"));
  QApplication::sendEvent(editor, &material);
  // Return ends editing; the caption goes to the model, and the focus returns to the tree.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(f.list->IsEditing());
  EXPECT_EQ(f.list->Items()->Item(1)->Caption(), "B" + Ansi("料"));
  EXPECT_EQ(Tree()->model()->index(1, 0).data().toString(), QString::fromUtf8("B料"));
  EXPECT_EQ(QApplication::focusWidget(), Tree());
  EXPECT_EQ(f.events, (std::vector<std::string>{"F2"}));  // the key went through the preview
}

// A right click shows the control's pop-up menu; choosing an item clicks it in the model.
TEST_F(QtViewForm, RightClickShowsTheControlsPopupMenu) {
  auto* popup = new TPopupMenu(f.form);
  auto* removeRow = new TMenuItem(f.form);
  removeRow->SetCaption(Ansi("删除"));
  removeRow->OnClick = [&](TObject*) { f.events.push_back("remove"); };
  popup->Items()->Add(removeRow);
  f.list->SetPopupMenu(popup);
  const QRect row = ClickRow(1);
  QString popupText;
  // A zero timer fires inside the menu's own event loop, since exec blocks until the menu closes.
  // It triggers the first item and closes the menu.
  QTimer::singleShot(0, [&] {
    if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      popupText = shown->actions().value(0)->text();
      shown->actions().value(0)->trigger();
      shown->close();
    }
  });
  // Releasing the right button shows the list's pop-up menu.
  QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, row.center());
  EXPECT_EQ(popupText, QString::fromUtf8("删除"));
  EXPECT_EQ(f.events, (std::vector<std::string>{"remove"}));
}

// The combo box's list drops down after the model's OnDropDown; it picks with the keyboard.
TEST_F(QtViewForm, ComboBoxDropsDownAfterTheModelAndPicksWithKeys) {
  // OnDropDown runs before the list drops down, so the added item is among the three the box
  // shows.
  f.combo->OnDropDown = [&](TObject*) { f.combo->Items()->Add(Ansi("供应商")); };
  auto* box = static_cast<QComboBox*>(Widget(f.combo));
  box->showPopup();
  // Showing the list sets DroppedDown, and hiding it clears DroppedDown.
  EXPECT_TRUE(f.combo->DroppedDown());
  EXPECT_EQ(box->count(), 3);
  box->hidePopup();
  EXPECT_FALSE(f.combo->DroppedDown());

  f.combo->SetFocus();
  // Down in a drop-down list picks the next item in the model, and the box follows.
  Key(Qt::Key_Down);
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  EXPECT_EQ(box->currentIndex(), 1);
}

// Hidden tabs are not shown; a tab click changes the page in the model.
TEST_F(QtViewForm, PageControlShowsVisibleTabsAndChangesPagesOnClick) {
  // The tab bar is a child of the page control's widget.
  QTabBar* tabs = Widget(f.pages)->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 2);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(f.pages->ActivePage(), f.page2);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_FALSE(Widget(f.page1)->isVisible());
  EXPECT_TRUE(Widget(f.page2)->isVisible());
  f.page3->SetTabVisible(true);
  // Making the tab visible adds it to the bar.
  EXPECT_EQ(tabs->count(), 3);
  // Only the tab click fired OnChange; showing a tab did not.
  EXPECT_EQ(f.events, (std::vector<std::string>{"page"}));
}

// Each kind of change the model announces reaches the widgets, also a property written by name
// whose setter announces nothing.
TEST_F(QtViewForm, ModelChangesReachTheWidgets) {
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().value(0)->text(), QString::fromUtf8("文件"));
  auto label = [&](TLabel* l) { return static_cast<QLabel*>(Widget(l))->text(); };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"caption", [&] { f.label->SetCaption(Ansi("代码")); },
       [&] { return label(f.label) == QString::fromUtf8("代码"); }},
      {"menu caption",
       [&] {
         f.menu->Items()->Items(0)->SetCaption(Ansi("报表"));
         // The menu bar is expected to show the new caption only after pending events have run.
         QCoreApplication::processEvents();
       },
       [&] { return bar->actions().value(0)->text() == QString::fromUtf8("报表"); }},
      {"visible", [&] { f.memo->SetVisible(false); }, [&] { return !Widget(f.memo)->isVisible(); }},
      {"enabled", [&] { f.ok->SetEnabled(false); }, [&] { return !Widget(f.ok)->isEnabled(); }},
      {"bounds", [&] { f.spin->SetBounds(330, 30, 70, 24); },
       [&] { return Widget(f.spin)->geometry() == QRect(330, 30, 70, 24); }},
      // Texts are decoded by the font's character set: a new one shows the same bytes anew.
      {"font",
       [&] {
         // The caption is set while the font is Big5, then the charset is switched, so the same
         // bytes must be decoded again as GB2312.
         f.big5Label->SetCaption(Ansi("简体"));
         f.big5Label->Font()->SetCharset(GB2312_CHARSET);
       },
       [&] { return label(f.big5Label) == QString::fromUtf8("简体"); }},
      {"hint",
       [&] {
         f.edit->SetShowHint(true);
         // The tooltip shows only the part before the bar.
         f.edit->SetHint(Ansi("代码|输入料号"));
       },
       [&] { return Widget(f.edit)->toolTip() == QString::fromUtf8("代码"); }},
      {"written by name",
       [&] {
         f.memo->SetHint("note");
         // The property is written by name, and the tooltip must still appear although the setter
         // announces nothing.
         ASSERT_TRUE(SetPropText(f.memo, "ShowHint", "True"));
       },
       [&] { return Widget(f.memo)->toolTip() == "note"; }},
  };
  // The cases run in order on one form, and each change stays applied for the cases after it.
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(c.shown()) << c.what;
  }
}

// Messages posted in the model are handled while Qt's event loop waits.
TEST_F(QtViewForm, PostedMessagesAreHandledWhileQtWaits) {
  // Checked first, so the posted click is expected to uncheck it.
  f.check->SetChecked(true);
  // Posted, not sent: nothing happens until the aboutToBlock handler runs ProcessMessages while
  // the loop below waits.
  PostMessage(f.check->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  PostMessage(f.check->Handle(), WM_LBUTTONUP, 0, MakeLParam(5, 5));
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  // A 50 ms loop gives Qt's dispatcher a chance to wait, which is when the posted messages run.
  loop.exec();
  EXPECT_FALSE(f.check->Checked());
  EXPECT_EQ(static_cast<QCheckBox*>(Widget(f.check))->checkState(), Qt::Unchecked);
}

TEST_F(QtViewForm, ScreenshotHasTheWindowsSize) {
  testing::TempDir dir;
  const std::string png = (dir / "every.png").string();
  ASSERT_TRUE(view.SaveScreenshot(*f.form, png));
  QImage image(QString::fromStdString(png));
  // The grab covers the whole window, so the PNG has the window's size.
  EXPECT_EQ(image.size(), window->size());
}

// Closing the window asks the model, which closes the form.
TEST_F(QtViewForm, ClosingTheWindowClosesTheForm) {
  // Closing goes through the model's OnClose, which records "close"; the model then hides the form
  // and its window.
  window->close();
  EXPECT_FALSE(f.form->Visible());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(f.events, (std::vector<std::string>{"close"}));
}

// A list view in owner-data mode: the Qt view asks only for the rows it paints.
TEST(QtView, OwnerDataListShowsOnlyTheRowsOnScreen) {
  QtView view;
  EveryControlForm f;
  int made = 0;
  // Owner data is set before the count, so OnData makes rows only when they are asked for.
  f.list->SetOwnerData(true);
  f.list->OnData = [&](TObject*, TListItem* item) {
    ++made;
    item->SetCaption("row " + std::to_string(item->Index()));
    item->SubItems()->Add("sub");
  };
  f.list->Items()->SetCount(10000);
  f.form->Show();
  QWidget* window = view.WindowOf(*f.form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* tree = static_cast<QTreeView*>(W(view, f.list));
  EXPECT_EQ(tree->model()->rowCount(), 10000);
  EXPECT_EQ(tree->model()->index(2, 0).data().toString(), "row 2");

  // Selecting the last row scrolls to it; a click selects by index.
  f.list->SetItemIndex(9999);
  // Lets the view scroll to the selected row and select it.
  QApplication::processEvents();
  const QRect last = tree->visualRect(tree->model()->index(9999, 0));
  EXPECT_TRUE(tree->viewport()->rect().contains(last.center()));
  EXPECT_TRUE(tree->selectionModel()->isRowSelected(9999, {}));
  f.list->SetFocus();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualRect(tree->model()->index(9998, 0)).center());
  EXPECT_EQ(f.list->ItemIndex(), 9998);
  // Fewer than 200 of the 10000 rows were made: only those painted or asked for.
  EXPECT_LT(made, 200);
}

// An owner-data list whose owner fetches its rows in parts: scrolled to its end, the Qt view
// asks for more, and the rows added are inserted, so the view stays where it was scrolled.
TEST(QtView, OwnerDataListFetchesMoreWhenScrolledToItsEnd) {
  QtView view;
  EveryControlForm f;
  // The list starts with 50 rows and each fetch adds 50 up to 1000, so at most 19 fetches follow
  // the first packet.
  constexpr int kAll = 1000, kPacket = 50;
  int fetches = 0;
  f.list->SetOwnerData(true);
  f.list->OnData = [](TObject*, TListItem* item) {
    item->SetCaption("row " + std::to_string(item->Index()));
  };
  f.list->OnFetchMore = [&](TObject*) {
    ++fetches;
    // From 950 rows, for example: min(1000, 1000) = 1000, and MoreRows becomes false.
    const int count = std::min(f.list->Items()->Count() + kPacket, kAll);
    f.list->SetMoreRows(count < kAll);
    f.list->Items()->SetCount(count);
  };
  f.list->SetMoreRows(true);
  f.list->Items()->SetCount(kPacket);
  f.form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.WindowOf(*f.form)));
  auto* tree = static_cast<QTreeView*>(W(view, f.list));
  QApplication::processEvents();
  const int shown = tree->model()->rowCount();  // Qt may ask for more as it lays the view out
  // Laying out must not have fetched every row, or the scroll checks below would prove nothing.
  ASSERT_LT(shown, kAll);

  QScrollBar* bar = tree->verticalScrollBar();
  auto toEnd = [&] {
    bar->setValue(bar->maximum());
    QApplication::processEvents();
  };
  auto inSight = [&](int row) {
    return tree->viewport()->rect().intersects(tree->visualRect(tree->model()->index(row, 0)));
  };
  toEnd();
  // At least a packet more (Qt may ask again while it lays the rows out).
  EXPECT_GE(tree->model()->rowCount(), shown + kPacket);
  EXPECT_EQ(tree->model()->rowCount(), f.list->Items()->Count());
  // Inserted, not reset: the row that was last is still in sight, the first is not.
  EXPECT_TRUE(inSight(shown - 1));
  EXPECT_FALSE(inSight(0));
  // Twenty iterations cover the at most 19 fetches, and the loop stops once MoreRows is false.
  for (int i = 0; i < kAll / kPacket && f.list->MoreRows(); ++i) toEnd();
  EXPECT_EQ(tree->model()->rowCount(), kAll);
  EXPECT_EQ(tree->model()->index(kAll - 1, 0).data().toString(), "row 999");
  const int all = fetches;
  bar->setValue(0);
  toEnd();
  // Scrolling to the end again with no more rows calls no fetch.
  EXPECT_EQ(fetches, all);  // nothing more to ask for
}

TEST(QtView, PopupMenusOpenedFromCodeShowAndTakeTheirAcceleratorKeys) {
  QtView view;
  EveryControlForm f;
  f.form->Show();
  QWidget* window = view.WindowOf(*f.form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  auto* popup = new TPopupMenu(f.form);
  popup->SetName("pmRows");
  for (const char* caption : {"开启(&O)", "删除(&D)"}) {
    auto* item = new TMenuItem(f.form);
    item->SetCaption(Ansi(caption));
    // Captures the literal's pointer; the literal lives for the whole program and serves as the
    // expected event.
    item->OnClick = [&f, caption](TObject*) { f.events.push_back(caption); };
    popup->Items()->Add(item);
  }
  auto* tool = static_cast<TToolButton*>(f.form->FindComponent("tbnNew"));
  tool->SetStyle(tbsDropDown);
  tool->SetDropdownMenu(popup);

  // Each opening from code shows a Qt menu with the items under the button; a key of an
  // accelerator chooses its item, which is clicked in the model.
  struct Case {
    std::function<void()> open;
    Qt::Key key;
    const char* chosen;
  };
  const Case cases[] = {
      {[&] { tool->DropDown(); }, Qt::Key_D, "删除(&D)"},
      {[&] {
         QWidget* button = W(view, tool);
         // A click 3 pixels inside the right edge of a tbsDropDown button is expected to open its
         // drop-down menu.
         QTest::mouseClick(button, Qt::LeftButton, {},
                           QPoint(button->width() - 3, button->height() / 2));
       },
       Qt::Key_O, "开启(&O)"},
      {[&] {
         popup->SetPopupComponent(f.speed);
         const TPoint at = f.speed->ClientOrigin();
         // Opened from code with the speed button as its component, so the menu is expected to
         // appear under that button.
         popup->Popup(at.X, at.Y + f.speed->Height());
       },
       Qt::Key_O, "开启(&O)"},
  };
  for (const Case& c : cases) {
    f.events.clear();
    QStringList texts;
    QPoint shownAt;
    // The timer fires inside the menu's own loop, reads its items and sends the accelerator key
    // that chooses one.
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      for (QAction* action : shown->actions()) texts << action->text();
      shownAt = window->mapFromGlobal(shown->pos());
      QTest::keyClick(shown, c.key);
    });
    c.open();
    // The action texts keep their accelerator marks.
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("开启(&O)"), QString::fromUtf8("删除(&D)")}));
    EXPECT_EQ(f.events, std::vector<std::string>{c.chosen});
    auto* control = dynamic_cast<TControl*>(popup->PopupComponent());
    ASSERT_NE(control, nullptr);
    const QPoint below = W(view, control)->mapTo(window, QPoint(0, control->Height()));
    // The menu must lie within 2 pixels of the component's bottom-left corner, which checks the
    // round trip from client coordinates to global ones in ExecPopupMenu.
    EXPECT_LE((shownAt - below).manhattanLength(), 2) << c.chosen;
  }
  // No menu is left open after the cases.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(QtView, ModalFormRunsARealLoopAndMessageBoxesAreQtBoxes) {
  QtView view;
  TForm* form = CreateForm<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 120);
  form->Font()->SetCharset(GB2312_CHARSET);
  auto* ok = Place<TButton>(form, form, "btnOK", 20, 80, 75, 25);
  ok->SetModalResult(mrOk);
  auto* cancel = Place<TButton>(form, form, "btnCancel", 120, 80, 75, 25);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  TModalResult answer = mrNone;
  ok->OnClick = [&](TObject*) {
    TMessageBoxRequest request;
    request.Text = Ansi("确实要删除此方案吗？");
    request.Type = mtConfirmation;
    request.Buttons = {mbYes, mbNo};
    request.ButtonCaptions[mbNo] = Ansi("否(&N)");  // a localised caption replaces the standard
    answer = Application().Backend().ShowMessageBox(request);
  };

  // The user answers the box with "No", then the OK click ends the session.
  QString boxText, noCaption;
  int boxButtons = 0;
  bool modalWindow = false;
  // Fires inside ShowModal's loop: it checks that the window is modal, then clicks OK, whose
  // OnClick opens the box.
  QTimer::singleShot(0, [&] {
    modalWindow = view.WindowOf(*form)->isVisible() && view.WindowOf(*form)->isModal();
    QTest::mouseClick(W(view, ok), Qt::LeftButton, {}, Center(W(view, ok)));
  });
  QTimer timer;
  // The box runs its own nested loop, so a polling timer waits until the box is the active modal
  // widget and then answers No.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    timer.stop();
    boxText = box->text();
    boxButtons = static_cast<int>(box->buttons().size());
    // mtConfirmation is shown with the question icon.
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    noCaption = box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  timer.start(10);
  // OnClick returned after the box closed, and OK's modal result then ends the session.
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(modalWindow);
  EXPECT_EQ(answer, mrNo);
  EXPECT_EQ(boxText, QString::fromUtf8("确实要删除此方案吗？"));
  EXPECT_EQ(boxButtons, 2);
  EXPECT_EQ(noCaption, QString::fromUtf8("否(&N)"));
  // Ending the modal session hides the window.
  EXPECT_FALSE(view.WindowOf(*form)->isVisible());

  // Esc clicks the cancel button.
  QTimer::singleShot(0, [&] { QTest::keyClick(view.WindowOf(*form), Qt::Key_Escape); });
  EXPECT_EQ(form->ShowModal(), mrCancel);

  // Enter in an edit clicks the default button.
  auto* edit = Place<TEdit>(form, form, "edNote", 20, 20, 120, 21);
  form->SetActiveControl(edit);
  // OnClick is cleared, so no message box opens this time.
  ok->OnClick = nullptr;
  ok->SetDefault(true);
  QTimer::singleShot(0, [&] { QTest::keyClick(view.WindowOf(*form), Qt::Key_Return); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  delete form;
}

}  // namespace
}  // namespace pxq::qt
