/*
 * Tests for the headless form runtime. They cover focus enter and exit events across nested
 * containers, tab order, exit checks that keep the focus, key preview, default and cancel buttons,
 * and accelerators. They also cover scripted modal sessions, close queries, deferred freeing with
 * caFree, message posting, scripted message boxes and model observers. The FocusForm fixture
 * builds its whole control tree in member initializers, so the declaration order of its members is
 * part of how it works. Each test reads the events logged since the last Take. TearDown frees the
 * form unless the test has set it to nullptr.
 */
#include "platform/vcl/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/input.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::vcl {
namespace {

using Log = std::vector<std::string>;

// A form with two group boxes: g1 holds edA and the group box inner (with edB); g2 holds edC;
// then the buttons OK (default) and Cancel.
class FocusForm : public ::testing::Test {
 protected:
  // Declared first so the headless application exists before the form and the controls below are
  // constructed, since members are initialized in declaration order.
  testing::HeadlessApp app;
  // The fixture owns the form and TearDown deletes it. A test that lets the form be freed some
  // other way sets this to nullptr, so that delete does nothing.
  TForm* form = new TForm(nullptr);
  Log log;

  // Creates a control owned by the form, so it is freed with the form, then names and parents it.
  // It hooks OnEnter and OnExit to log "enter <name>" and "exit <name>". Capturing name is fine
  // because every caller passes a string literal.
  template <class T>
  T* Add(TWinControl* parent, const char* name) {
    auto* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    c->OnEnter = [this, name](TObject*) { log.push_back(std::string("enter ") + name); };
    c->OnExit = [this, name](TObject*) { log.push_back(std::string("exit ") + name); };
    return c;
  }

  // These initializers call Add, which reads form and log, so they must stay declared after those
  // two members.
  TGroupBox* g1 = Add<TGroupBox>(form, "g1");
  TEdit* edA = Add<TEdit>(g1, "edA");
  TGroupBox* inner = Add<TGroupBox>(g1, "inner");
  TEdit* edB = Add<TEdit>(inner, "edB");
  TGroupBox* g2 = Add<TGroupBox>(form, "g2");
  TEdit* edC = Add<TEdit>(g2, "edC");
  TButton* ok = Add<TButton>(form, "btnOk");
  TButton* cancel = Add<TButton>(form, "btnCancel");

  void SetUp() override {
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
  }
  void TearDown() override {
    delete form;
    // Handles whatever is still queued, so work posted during the test runs before the headless
    // application goes away.
    Application().ProcessMessages();
  }
  // Returns the events logged since the last call and leaves the log empty, so each expectation
  // sees only what its own step caused.
  Log Take() { return std::exchange(log, {}); }
};

// Containers are entered outermost first and left innermost first. Only the containers that differ
// between the old and new focus get events: moving from edB to edA leaves inner but not g1,
// because both edits lie in g1.
TEST_F(FocusForm, ExitAndEnterRunAcrossNestedContainers) {
  form->SetActiveControl(edB);  // not shown yet: only recorded
  EXPECT_TRUE(Take().empty());
  // Showing applies the recorded active control and enters every container on the way down to it.
  form->Show();
  EXPECT_EQ(Take(), (Log{"enter g1", "enter inner", "enter edB"}));
  EXPECT_EQ(form->ActiveControl(), edB);

  edA->SetFocus();
  EXPECT_EQ(Take(), (Log{"exit edB", "exit inner", "enter edA"}));
  edC->SetFocus();
  // edA and edC share only the form, so g1 is left and g2 is entered.
  EXPECT_EQ(Take(), (Log{"exit edA", "exit g1", "enter g2", "enter edC"}));
  ok->SetFocus();
  EXPECT_EQ(Take(), (Log{"exit edC", "exit g2", "enter btnOk"}));
  EXPECT_TRUE(ok->Focused());

  // Hiding the focused control's container leaves it; the focus falls back on the form.
  edC->SetFocus();
  Take();
  g2->SetVisible(false);
  EXPECT_EQ(Take(), (Log{"exit edC", "exit g2"}));
  EXPECT_EQ(form->ActiveControl(), nullptr);

  // Freeing the focused control: it gets no event, its containers are left.
  edB->SetFocus();
  Take();
  delete edB;
  EXPECT_EQ(Take(), (Log{"exit inner", "exit g1"}));
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->FocusedControl(), nullptr);
}

// With g2 at tab order 0, the form's order is g2, g1, ok, cancel. Tab walks into containers depth
// first (edC, edA, edB, ok, cancel) and then wraps to edC. Shift+Tab from edC goes backwards and
// wraps to cancel.
TEST_F(FocusForm, TabMovesInTabOrderAcrossContainers) {
  g2->SetTabOrder(0);  // g2 (edC) comes first now
  form->Show();
  EXPECT_EQ(form->ActiveControl(), edC);
  std::vector<TWinControl*> visited;
  for (int i = 0; i < 5; ++i) {
    PressKey(*form, VK_TAB);
    visited.push_back(form->ActiveControl());
  }
  EXPECT_EQ(visited, (std::vector<TWinControl*>{edA, edB, ok, cancel, edC}));
  PressKey(*form, VK_TAB, {ssShift});
  EXPECT_EQ(form->ActiveControl(), cancel);

  // Disabled and hidden controls are skipped.
  edA->SetEnabled(false);
  inner->SetVisible(false);
  // Searching forward from edC skips edA, which is disabled, and edB, whose container is hidden,
  // so the next control is ok.
  form->SelectNext(edC, true, true);
  EXPECT_EQ(form->ActiveControl(), ok);
}

// OnExit runs after the control being entered has already become active. Refocusing edA there
// while its text is empty keeps the focus and the click never reaches ok. After "x" is typed the
// check passes, and the click goes through.
TEST_F(FocusForm, AnExitCheckCanKeepTheFocusAndStopAClick) {
  form->Show();
  edA->SetFocus();
  TWinControl* activeDuringExit = nullptr;
  edA->OnExit = [&](TObject*) {
    activeDuringExit = form->ActiveControl();
    if (edA->Text().empty()) edA->SetFocus();
  };
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };

  ClickControl(ok);
  EXPECT_EQ(activeDuringExit, ok);  // the control being entered is already active
  EXPECT_EQ(form->ActiveControl(), edA);
  EXPECT_EQ(okClicks, 0);

  TypeText(*form, "x");
  ClickControl(ok);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(form->ActiveControl(), ok);
}

// Without KeyPreview the form's key handlers do not run; the logged numbers are the key codes in
// decimal. With preview the form sees each key first: zeroing F2 hides it from the edit, and
// OnKeyPress turns the typed 'a' into 'b', giving "ab".
TEST_F(FocusForm, KeyPreviewLetsTheFormSeeKeysFirst) {
  Log keys;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    keys.push_back("form " + std::to_string(key));
    if (key == VK_F2) key = 0;  // consumed by the form
  };
  form->OnKeyPress = [&](TObject*, char& ch) {
    if (ch == 'a') ch = 'b';
  };
  edA->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    keys.push_back("edit " + std::to_string(key));
  };
  form->Show();
  edA->SetFocus();

  PressKey(*form, VK_F2);
  PressKey(*form, 'A');
  EXPECT_EQ(edA->Text(), "a");  // without preview the form sees nothing
  EXPECT_EQ(keys, (Log{"edit 113", "edit 65"}));

  keys.clear();
  form->SetKeyPreview(true);
  PressKey(*form, VK_F2);
  PressKey(*form, 'A');
  EXPECT_EQ(keys, (Log{"form 113", "form 65", "edit 65"}));
  EXPECT_EQ(edA->Text(), "ab");
}

// Enter fires the default button and Esc the cancel button, each setting the form's ModalResult,
// even while an edit holds the focus.
TEST_F(FocusForm, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  form->Show();
  edA->SetFocus();
  PressKey(*form, VK_RETURN);
  EXPECT_EQ(form->ModalResult(), mrOk);
  PressKey(*form, VK_ESCAPE);
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

// The '&' in a caption marks the accelerator letter. While an edit has the focus, plain letters
// are typed into it, but Alt+S still clicks ok and moves the focus there. Once a button has the
// focus, a plain 'C' triggers the label's accelerator, which focuses its FocusControl edC without
// typing anything.
TEST_F(FocusForm, AcceleratorKeysFocusAndClick) {
  auto* label = new TLabel(form);
  label->SetParent(g2);
  label->SetCaption("&Code");
  label->SetFocusControl(edC);
  ok->SetCaption("&Save");
  int saves = 0;
  ok->OnClick = [&](TObject*) { ++saves; };
  form->Show();
  edA->SetFocus();
  TypeText(*form, "cs");  // an edit keeps its characters
  EXPECT_EQ(edA->Text(), "cs");
  PressKey(*form, 'S', {ssAlt});
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(form->ActiveControl(), ok);
  PressKey(*form, 'C');  // a button does not take characters: the accelerator acts
  EXPECT_EQ(form->ActiveControl(), edC);
  EXPECT_EQ(edC->Text(), "");
}

// The OnNextModal script runs inside the next ShowModal. Tab moves from edA to edB, and clicking
// ok ends the session with mrOk, hides the form and records one session.
TEST_F(FocusForm, ScriptedModalSessionTypesAndPressesOk) {
  app->OnNextModal([&](TCustomForm& f) {
    EXPECT_EQ(f.ActiveControl(), edA);
    TypeText(f, "1001");
    PressKey(f, VK_TAB);
    TypeText(f, "ab");
    ClickControl(ok);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(edA->Text(), "1001");
  EXPECT_EQ(edB->Text(), "ab");
  EXPECT_FALSE(form->Visible());
  ASSERT_EQ(app->ModalSessions().size(), 1u);
  EXPECT_EQ(app->ModalSessions()[0].Result, mrOk);

  // Without a script the session ends as if the window was closed.
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

// OnCloseQuery refuses the first time (asked becomes 1, and 1 > 1 is false) and allows the second
// time. So setting mrOk inside the script is undone to mrNone, and only the later click ends the
// session.
TEST_F(FocusForm, CloseQueryCanRefuseTheEndOfAModalSession) {
  int asked = 0;
  form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  app->OnNextModal([&](TCustomForm& f) {
    f.SetModalResult(mrOk);
    EXPECT_FALSE(f.ModalDone());  // refused: the session goes on
    EXPECT_EQ(f.ModalResult(), mrNone);
    ClickControl(ok);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

// With caFree the form outlives ShowModal, and its handle still resolves to it until messages are
// processed. Setting form to nullptr stops TearDown from freeing it a second time.
TEST_F(FocusForm, AModalFormClosedWithCaFreeIsFreedAfterShowModalReturns) {
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  app->OnNextModal([&](TCustomForm&) {
    // A message box inside the session is answered from the script too.
    app->AnswerNext(mrYes);
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, {mbYes, mbNo}), mrYes);
    ClickControl(ok);
  });
  // The handle is read before the session, so it can still be looked up after the form is gone.
  const HWND handle = form->Handle();
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(FindControl(handle), form);
  Application().ProcessMessages();
  EXPECT_EQ(FindControl(handle), nullptr);
  form = nullptr;
}

// Close with caFree, called inside a click handler, hides the form at once. The form is freed, and
// the probe notified, only when the queue is processed afterwards.
TEST_F(FocusForm, CloseWithCaFreeReleasesTheFormAfterTheEvent) {
  auto* watcher = new TComponent(nullptr);
  struct Probe : TComponent {
    using TComponent::TComponent;
    bool freed = false;
    void Notification(TComponent* c, TOperation op) override {
      TComponent::Notification(c, op);
      if (op == opRemove && c->InheritsFrom("TForm")) freed = true;
    }
  };
  auto* probe = new Probe(watcher);
  // The form notifies probe when it is freed. The probe is owned by watcher, so deleting watcher
  // at the end also frees the probe.
  form->FreeNotification(probe);
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  cancel->OnClick = [&](TObject*) { form->Close(); };
  ClickControl(cancel);
  EXPECT_FALSE(probe->freed);  // still there while the click is handled
  EXPECT_FALSE(form->Visible());
  Application().ProcessMessages();
  EXPECT_TRUE(probe->freed);
  form = nullptr;
  delete watcher;
}

// A form that records the user messages it receives.
class MessageForm : public TForm {
 public:
  using TForm::TForm;
  Log* log = nullptr;
  // Messages at or above WM_USER are logged as "offset:LParam" and answered with 42 without
  // reaching TForm::WndProc. Handling WM_USER+1 posts WM_USER+9, and the expected log shows that a
  // message posted while the queue is processed is handled in the same ProcessMessages call.
  void WndProc(TMessage& msg) override {
    if (msg.Msg >= WM_USER) {
      log->push_back(std::to_string(msg.Msg - WM_USER) + ":" + std::to_string(msg.LParam));
      if (msg.Msg == WM_USER + 1) PostMessage(Handle(), WM_USER + 9, 0, 9);
      msg.Result = 42;
      return;
    }
    TForm::WndProc(msg);
  }
};

// Perform is handled at once: "10:10" is logged before any posted message. Posted messages wait
// for ProcessMessages and run in the order they were posted. A message to a form deleted in the
// meantime is dropped, and posting to a handle that names no window returns false.
TEST(Messages, PostedMessagesAreHandledInOrderAndSentOnesAtOnce) {
  testing::HeadlessApp app;
  Log log;
  auto* form = new MessageForm(nullptr);
  form->log = &log;
  auto* gone = new MessageForm(nullptr);
  gone->log = &log;

  EXPECT_TRUE(PostMessage(form->Handle(), WM_USER + 1, 0, 1));
  EXPECT_TRUE(PostMessage(gone->Handle(), WM_USER + 2, 0, 2));
  EXPECT_TRUE(PostMessage(form->Handle(), WM_USER + 3, 0, 3));
  EXPECT_EQ(form->Perform(WM_USER + 10, 0, 10), 42);
  EXPECT_EQ(log, Log{"10:10"});
  delete gone;  // its message is dropped
  EXPECT_FALSE(PostMessage(-5, WM_USER, 0, 0));
  Application().ProcessMessages();
  EXPECT_EQ(log, (Log{"10:10", "1:1", "3:3", "9:9"}));
  EXPECT_EQ(Application().PendingMessages(), 0u);
  delete form;
}

TEST(Messages, MessageBoxesAreRecordedAndAnsweredFromTheScript) {
  testing::HeadlessApp app;
  // AnswerNext sets the result of the next box only. The unanswered boxes that follow return their
  // default button: mrOk for {mbOK}, mrYes for a Yes/No box.
  app->AnswerNext(mrNo);
  EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageDlg("Done", mtInformation, {mbOK}), mrOk);  // default button
  // The Boxes records below show that MessageBox with MB_YESNO | MB_ICONQUESTION is recorded as
  // mtConfirmation with Yes and No buttons.
  EXPECT_EQ(Application().MessageBox("Sure?", "Title", MB_YESNO | MB_ICONQUESTION), mrYes);
  ASSERT_EQ(app->Boxes().size(), 3u);
  EXPECT_EQ(app->Boxes()[0].Request.Text, "Delete?");
  EXPECT_EQ(app->Boxes()[0].Result, mrNo);
  EXPECT_EQ(app->Boxes()[2].Request.Caption, "Title");
  EXPECT_EQ(app->Boxes()[2].Request.Type, mtConfirmation);
  EXPECT_EQ(app->Boxes()[2].Request.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(app->Boxes()[0].Request.Caption, "Confirm");

  // A dialog built first can be changed before it is shown.
  std::unique_ptr<TMessageForm> dialog(CreateMessageDialog("Text", mtWarning, {mbOK, mbCancel}));
  // The built dialog holds a button named "Cancel" with mrCancel. The caption, font and message
  // changes made before ShowModal appear in the fourth recorded request.
  ASSERT_NE(FindComponent<TButton>(dialog.get(), "Cancel"), nullptr);
  EXPECT_EQ(FindComponent<TButton>(dialog.get(), "Cancel")->ModalResult(), mrCancel);
  dialog->SetCaption("Title of the form");
  dialog->Font()->SetName("SimSun");
  dialog->Message()->SetCaption("Text      ");
  app->AnswerNext(mrCancel);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(app->Boxes()[3].Request.Caption, "Title of the form");
  EXPECT_EQ(app->Boxes()[3].Request.Text, "Text      ");
  EXPECT_EQ(app->Boxes()[3].Request.FontName, "SimSun");
}

// The observer sees, in order: the form shown, the focus going to its only edit, the caption
// change, the form hidden, and then the form freed before its child edit.
TEST(Observer, ViewsFollowShowingFocusAndPropertyChanges) {
  testing::HeadlessApp app;
  struct Recorder : TModelObserver {
    Log log;
    void FormShown(TCustomForm& f) override { log.push_back("shown " + f.Name()); }
    void FormHidden(TCustomForm& f) override { log.push_back("hidden " + f.Name()); }
    void FocusChanged(TCustomForm&, TWinControl* c) override {
      log.push_back("focus " + (c ? c->Name() : std::string("-")));
    }
    void PropertyChanged(TPersistent& o, TChange change) override {
      if (change == TContentChange::Text)
        log.push_back("caption " + static_cast<TComponent&>(o).Name());
    }
    void ComponentDestroying(TComponent& c) override { log.push_back("free " + c.Name()); }
  } recorder;
  Application().AddObserver(&recorder);
  auto* form = new TForm(nullptr);
  form->SetName("frm");
  auto* edit = new TEdit(form);
  edit->SetName("ed");
  edit->SetParent(form);
  form->Show();
  form->SetCaption("x");
  form->Hide();
  delete form;
  Application().RemoveObserver(&recorder);
  EXPECT_EQ(recorder.log,
            (Log{"shown frm", "focus ed", "caption frm", "hidden frm", "free frm", "free ed"}));
}

// Whether a control shows hints follows its parent unless it has its own setting: a change
// is announced to every control whose hints it turns on or off, and to no other.
TEST(Observer, ShowHintIsAnnouncedToTheControlsThatFollowIt) {
  testing::HeadlessApp app;
  struct Recorder : TModelObserver {
    Log log;
    void PropertyChanged(TPersistent& o, TChange change) override {
      if (change == TStructureChange::Hint) log.push_back(static_cast<TComponent&>(o).Name());
    }
  } recorder;
  auto* form = new TForm(nullptr);
  form->SetName("frm");
  auto* group = new TGroupBox(form);
  group->SetName("grp");
  group->SetParent(form);
  auto* follows = new TEdit(form);
  follows->SetName("edFollows");
  follows->SetParent(group);
  auto* own = new TEdit(form);
  own->SetName("edOwn");
  own->SetParent(group);
  own->SetShowHint(false);
  // The observer is added only after the setup, so the hint announcements made while building the
  // tree are not logged.
  Application().AddObserver(&recorder);
  // Turning hints on at the form is announced to frm, grp and edFollows. It is not announced to
  // edOwn, whose own false setting keeps it off.
  form->SetShowHint(true);
  EXPECT_TRUE(follows->ShowHint());
  EXPECT_FALSE(own->ShowHint());
  // Making edOwn follow its parent again turns its hints on, so edOwn is announced now.
  own->SetParentShowHint(true);
  EXPECT_TRUE(own->ShowHint());
  Application().RemoveObserver(&recorder);
  EXPECT_EQ(recorder.log, (Log{"frm", "grp", "edFollows", "edOwn"}));
  delete form;
}

}  // namespace
}  // namespace pxq::vcl
