#include "lib/dialog/message_catalogue.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/base_gene.h"
#include "lib/dialog/test_support.h"
#include "platform/automation/scripted_object.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;
using testing::NewDialog;

// The catalogue alone: a scripted host answering "<kind><number> %s", a presenter that records
// what it is asked to show and answers `answer`.
class Catalogue : public ::testing::Test {
 protected:
  struct Shown {
    std::string text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };

  Catalogue() {
    host->On("GetMessage", [](Args& a) { return Variant(a[0].ToWide() + a[1].ToWide() + u" %s"); });
  }

  std::shared_ptr<ScriptedObject> host = ScriptedObject::Create("Host");
  Variant hostApp{std::static_pointer_cast<AutoObject>(host)};
  std::vector<Shown> shown;
  TModalResult answer = mrOk;
  TMessageCatalogue catalogue{hostApp, nullptr,
                              [this](std::string_view text, TMsgDlgType type, TMsgDlgButtons b) {
                                shown.push_back({std::string(text), type, b});
                                return answer;
                              }};
};

TEST_F(Catalogue, RaisedMessagesAreRecordedAndShownByKind) {
  catalogue.RaiseMessage("E;000038");
  EXPECT_EQ(catalogue.MessageIds(), "E;000038; ");
  EXPECT_EQ(catalogue.MessageTexts(), "E000038 ; ");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].type, mtError);
  EXPECT_EQ(shown[0].buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(shown[0].text, "E000038 ");
  EXPECT_EQ(host->LastArgs("GetMessage"), (Args{Variant("E"), Variant("000038")}));

  // Accumulated messages always offer OK alone, whatever the kind.
  catalogue.RaiseMessage("D;000002");
  EXPECT_EQ(shown.back().type, mtWarning);
  EXPECT_EQ(shown.back().buttons, TMsgDlgButtons{mbOK});

  // Silent: recorded with its text, looked up without the sign, not shown.
  catalogue.RaiseMessage("I;-000004;2024050100012");
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(host->LastArgs("GetMessage")[1], Variant("000004"));
  EXPECT_EQ(catalogue.MessageIds(), "E;000038; D;000002; I;-000004;2024050100012; ");
  EXPECT_EQ(catalogue.MessageTexts(), "E000038 ; D000002 ; I000004 2024050100012; ");

  // The same message twice: two identifiers, one text.
  catalogue.RaiseMessage("E;000038");
  EXPECT_EQ(catalogue.MessageIds(), "E;000038; D;000002; I;-000004;2024050100012; E;000038; ");
  EXPECT_EQ(catalogue.MessageTexts(), "E000038 ; D000002 ; I000004 2024050100012; ");

  catalogue.RaiseMessage("");
  EXPECT_EQ(catalogue.MessageIds(), "");
  EXPECT_EQ(catalogue.MessageTexts(), "");
}

// The texts one by one, and what an observer of the process is told: every record, shown or
// silent, with the identifier as raised and the text as the user reads it.
TEST_F(Catalogue, RecordedTextsAndTheObserverSeeEachMessageAsRaised) {
  std::vector<std::string> seen;
  SetRaisedMessageObserver(
      [&](const TRaisedMessage& m) { seen.push_back(m.Identifier + " | " + m.Text); });
  catalogue.RaiseMessage("I;-000004;2024050100012");
  catalogue.RecordError("disk full\n");
  catalogue.RaiseMessage("I;-000004;2024050100012");
  SetRaisedMessageObserver(nullptr);
  catalogue.RaiseMessage("W;000014");
  EXPECT_EQ(seen, (std::vector<std::string>{"I;-000004;2024050100012 | I000004 2024050100012",
                                            "E;-1 | disk full\n",
                                            "I;-000004;2024050100012 | I000004 2024050100012"}));
  EXPECT_EQ(catalogue.RecordedTexts(),
            (std::vector<std::string>{"I000004 2024050100012", "disk full\n", "W000014 "}));
  catalogue.RecordError("");
  EXPECT_TRUE(catalogue.RecordedTexts().empty());
}

// Unattended, raised messages are recorded and not shown; a question is still asked.
TEST_F(Catalogue, UnattendedMessagesAreOnlyRecorded) {
  bool unattended = true;
  TMessageCatalogue silent(
      hostApp, nullptr,
      [this](std::string_view text, TMsgDlgType type, TMsgDlgButtons b) {
        shown.push_back({std::string(text), type, b});
        return mrOk;
      },
      [&] { return unattended; });
  silent.RaiseMessage("W;000014");
  silent.RaiseMessage("E;000037");
  EXPECT_EQ(silent.MessageIds(), "W;000014; E;000037; ");
  EXPECT_EQ(silent.MessageTexts(), "W000014 ; E000037 ; ");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(silent.ShowMessageId("Q", "000101", {}), mrOk);
  EXPECT_EQ(shown.size(), 1u);
  unattended = false;
  silent.RaiseMessage("W;000014");
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Catalogue, RecordedErrors) {
  catalogue.RecordError("disk full");
  catalogue.Recorder()("disk full");
  EXPECT_EQ(catalogue.MessageIds(), "E;-1; E;-1; ");
  EXPECT_EQ(catalogue.MessageTexts(), "disk full; ");
  EXPECT_TRUE(shown.empty());
  catalogue.RecordError("");
  EXPECT_EQ(catalogue.MessageIds(), "");
  EXPECT_EQ(catalogue.MessageTexts(), "");
}

TEST_F(Catalogue, CatalogueFailuresFallBackToFixedTexts) {
  const std::string noMessage = "Can not Get Message\rType= W, ID= 000014 ";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* text;
  } cases[] = {
      {"host raises", [&] { host->Throws("GetMessage", "catalogue closed"); }, nullptr},
      {"array answer",
       [&] {
         host->Returns("GetMessage", Variant(VarArray::Of({"a", "b"})));
       },
       nullptr},
      {"bad placeholder", [&] { host->Returns("GetMessage", Variant(u"%d of %s")); },
       "%d of %s\r;;;;;;;;;;"},
      // The host object is read at every lookup: a dialog that drops its host is followed.
      {"no host", [&] { hostApp = Variant(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    catalogue.RaiseMessage("");
    EXPECT_NO_THROW(catalogue.RaiseMessage("W;000014"));
    EXPECT_EQ(catalogue.MessageTexts(), std::string(c.text ? c.text : noMessage.c_str()) + "; ");
  }
}

TEST_F(Catalogue, ShowMessageIdOffersTheButtonsOfItsKind) {
  host->Returns("GetMessage", Variant(u"Save %s of %s?"));
  answer = mrNo;
  EXPECT_EQ(catalogue.ShowMessageId("D", "000100", {"s1", "796"}), mrNo);
  EXPECT_EQ(shown.back().text, "Save s1 of 796?");
  EXPECT_EQ(shown.back().buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  catalogue.ShowMessageId("Q", "000101", {"a", "b"}, {mbYes, mbNo});
  EXPECT_EQ(shown.back().type, mtConfirmation);
  EXPECT_EQ(shown.back().buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_TRUE(catalogue.MessageIds().empty());  // shown, not accumulated
}

// Catalogue texts, the fixed fallback included, pass through the conversion from the database.
TEST(CatalogueConversion, TextsComeThroughTheDatabaseConversion) {
  Variant noHost;
  TMessageCatalogue catalogue(
      noHost, [](const Variant& v) { return Variant("<" + v.ToAnsi() + ">"); }, nullptr);
  EXPECT_EQ(catalogue.GetMessageText("I", "000008"), "<Can not Get Message\rType= I, ID= 000008 >");
  // Without a presenter nothing is shown, and the message is still recorded.
  EXPECT_EQ(catalogue.ShowMessageId("E", "000001", {}), mrNone);
  catalogue.RaiseMessage("E;000005");
  EXPECT_EQ(catalogue.MessageIds(), "E;000005; ");
}

// --- The dialog's side: its message box ---------------------------------------------------------

class MessageCatalogue : public ::testing::Test {
 protected:
  Environment env;
  std::unique_ptr<testing::TfrmStandInReport> form = NewDialog(env.host);
  const std::vector<THeadlessBackend::ShownBox>& Boxes() { return env.app->Boxes(); }
};

TEST_F(MessageCatalogue, RaisedMessagesAreShownInTheDialogsBox) {
  form->SetCaption("PXQR07");
  form->RaiseMessage("E;000038");
  EXPECT_EQ(form->MessageIds(), "E;000038; ");
  EXPECT_EQ(form->MessageTexts(), "E000038 ; ");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Request.Type, mtError);
  EXPECT_EQ(Boxes()[0].Request.Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Boxes()[0].Request.Caption, "PXQR07");
  EXPECT_EQ(Boxes()[0].Request.Text, "E000038 ");
  EXPECT_EQ(Boxes()[0].Request.FontName, "SimSun");  // the converter's display font
  EXPECT_EQ(Boxes()[0].Request.FontCharset, GB2312_CHARSET);
  EXPECT_EQ(env.host.app->LastArgs("GetMessage"), (Args{Variant("E"), Variant("000038")}));
  form->RecordError("disk full");
  EXPECT_EQ(form->MessageIds(), "E;000038; E;-1; ");
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MessageCatalogue, ButtonsCarryTheInterfacesCaptions) {
  env.host.app->Returns("GetMessage", Variant(u"Save %s of %s?"));
  env.app->AnswerNext(mrNo);
  EXPECT_EQ(form->ShowMessageId("D", "000100", {"s1", "796"}), mrNo);
  EXPECT_EQ(Boxes().back().Request.Text, "Save s1 of 796?");
  form->ShowMessageId("Q", "000101", {"a", "b"}, {mbYes, mbNo});
  const auto& captions = Boxes().back().Request.ButtonCaptions;
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions.at(mbYes), os::Ansi("是(&Y)"));
  EXPECT_EQ(captions.at(mbNo), os::Ansi("否(&N)"));
}

TEST(MessageCatalogueEnglish, ButtonsKeepTheirStandardCaptions) {
  Environment env("437");
  auto form = NewDialog(env.host);
  env.app->AnswerNext(mrYes);
  form->ShowMessageId("Q", "000101", {}, {mbYes, mbNo});
  ASSERT_FALSE(env.app->Boxes().empty());
  EXPECT_TRUE(env.app->Boxes().back().Request.ButtonCaptions.empty());
}

// Host conditions in a silent mode (2 and above) make the dialog unattended: a refused value
// set is recorded ("W;000014") without a box.
TEST_F(MessageCatalogue, SilentHostConditionsShowNoBox) {
  auto array = [](std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); };
  // [flag, [mode 3, [component values, [names, values]]]] naming a component the dialog lacks.
  const Variant names = array({array({"edNone.text", "edNone"})});
  const Variant set = array({Variant(), array({3, array({true, array({names, array({"x"})})})})});
  form->ApplyExternalConditions(set);
  EXPECT_FALSE(form->Interactive);
  EXPECT_EQ(form->MessageIds(), "W;000014; ");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageCatalogue, DuringAPageChangeOnlyErrorsAreShown) {
  form->PageChanging = true;
  form->RaiseMessage("W;000014");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(form->ShowDialog("w", mtWarning, {mbOK}), mrNone);
  form->RaiseMessage("E;000005");
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(form->MessageIds(), "W;000014; E;000005; ");
}

TEST_F(MessageCatalogue, AfterAnErrorTheFocusReturnsToTheFieldLastFocused) {
  form->Show();
  form->edCode->SetFocus();
  EXPECT_EQ(form->LastFocused, form->edCode);  // it follows the focus
  // A check that fails when the field is left.
  bool failing = true;
  form->edCode->OnExit = [&](TObject*) {
    if (failing) form->RaiseMessage("E;000005");
  };
  const size_t boxes = Boxes().size();
  form->btnCancel->SetFocus();
  EXPECT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(form->ActiveControl(), form->edCode);
  EXPECT_EQ(form->LastFocused, form->edCode);

  failing = false;
  form->btnCancel->SetFocus();
  EXPECT_EQ(form->LastFocused, form->btnCancel);
  form->edCode->SetFocus();
  Application().ClearMessages();
  form->RaiseMessage("I;000005");
  EXPECT_EQ(form->ActiveControl(), form->edCode);  // an information box moves nothing
  EXPECT_GE(Application().PendingMessages(), 1u);  // the button-up for the active control

  // A freed control is forgotten.
  delete form->edCode;
  form->edCode = nullptr;
  EXPECT_EQ(form->LastFocused, form.get());
  EXPECT_NO_THROW(form->RaiseMessage("E;000005"));
}

}  // namespace
}  // namespace pxq::dialog
