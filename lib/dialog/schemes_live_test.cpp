// Condition schemes against the real application server: the class
// "ReportCounterS.dmReportCounter" in this process on a seeded SQLite store. The host and its
// services stay scripted; the scheme rows travel through the dialog's own conversions, the
// server's code page and the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "appserver/server/in_process.h"
#include "appserver/store/seed.h"
#include "lib/boundary/host_calls.h"
#include "lib/controls/register.h"
#include "lib/controls/select_panel.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/gene_condition.h"
#include "lib/dialog/schemes.h"
#include "lib/dialog/test_support.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "platform/vcl/input.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/mask.h"

namespace pxq::dialog {

using namespace vcl;

// A dialog with one condition of every kind a scheme holds; its save button runs the
// save-scheme dialog.
class TfrmLiveSchemes : public TfrmBaseGene {
  PXQ_CLASS(TfrmLiveSchemes)
 public:
  explicit TfrmLiveSchemes(TComponent* owner) : TfrmBaseGene(owner) { SetName("frmPxqr07"); }

  using TfrmBaseGene::StateControls;

  template <class T>
  T* C(const char* name) {
    return dynamic_cast<T*>(FindComponent(name));
  }

 protected:
  void DescribeProgram() override {
    TfrmBaseGene::DescribeProgram();
    SetDateFields("sp02,ed04");
    StateControls =
        "sp01.style;sp02.style;sp03.style;ed04.text;ed05.text;cbo06.itemindex;chk07.checked;"
        "rgp08.itemindex;";
  }
  void AfterConnect(TSocketConnection* connection) override {
    connection->SetServerName(boundary::host::kAppServerClass);
  }
  void btnInsertClick(TObject* sender) override {
    TfrmBaseGene::btnInsertClick(sender);
    SaveSchemeThroughDialog(DateFields(), 1);  // the print date is not offered
  }
};

PXQ_REGISTER_CLASS(TfrmLiveSchemes, TfrmBaseGene)
void TfrmLiveSchemes::DefineClass(TClassBuilder<TfrmLiveSchemes>& c) {
  c.Description(R"(
inherited frmPxqr07: TfrmLiveSchemes
  inherited pgOption: TPageControl
    inherited tsOption1: TTabSheet
      object sp01: TSelectPanel
        Width = 300
        Height = 90
        Style = sp_Discrete
        TabOrder = 0
      end
      object sp02: TSelectPanel
        Top = 100
        Width = 300
        Height = 60
        Style = sp_Range
        TabOrder = 1
      end
      object sp03: TSelectPanel
        Top = 170
        Width = 300
        Height = 90
        Style = sp_UserChoice
        TabOrder = 2
      end
      object ed04: TMaskEdit
        Left = 310
        TabOrder = 3
      end
      object ed05: TEdit
        Left = 310
        Top = 30
        TabOrder = 4
      end
      object cbo06: TComboBox
        Left = 310
        Top = 60
        Style = csDropDownList
        Items.Strings = (
          'a'
          'b'
          'c')
        TabOrder = 5
      end
      object chk07: TCheckBox
        Left = 310
        Top = 90
        Caption = 'chk07'
        TabOrder = 6
      end
      object rgp08: TNtRadioGroup
        Left = 310
        Top = 120
        Height = 80
        Items.Strings = (
          'x'
          'y')
        TabOrder = 7
      end
    end
  end
end
)");
}

namespace {

namespace fs = std::filesystem;
using testing::Environment;

// A UTF-8 text in the bytes of an interface code page.
std::string In(const std::string& codePage, std::string_view utf8) {
  return *os::WideToMultiByte(std::stoi(codePage), os::Utf8ToWide(utf8));
}

// The database's code page of this program's server and clients: the in-process server keeps
// the settings it read first, so a second program is built for a Big5 database.
#ifndef PXQ_LIVE_DB_CODE_PAGE
#define PXQ_LIVE_DB_CODE_PAGE "936"
#endif
const std::string kDbCodePage = PXQ_LIVE_DB_CODE_PAGE;

// One installation for the whole program: the in-process server keeps the store it opened
// first. User U01 has two seeded schemes of PXQR07, "方案00001" and "方案00002".
class LiveSchemes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    controls::RegisterControlClasses();
    dir = new pxq::testing::TempDir();
    const fs::path root = dir->path();
    pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (root / "registry").string());
    pxq::testing::WriteRegistryKey(root / "registry", "Software\\NTQ\\Corvane",
                                   "ServerPath=" + root.string() + "/\nProfileType=0\n");
    pxq::testing::WriteFile(root / "CorvaneS.ini",
                            "[CodePage]\nUICodePage=936\nDBCodePage=" + kDbCodePage +
                                "\n[DBE Setting]\n"
                                "MainDBType=SQLITE\nMainDBName=Data/erp.db\n[AppServer]\n"
                                "InProcessRunner=0\n");
    fs::create_directories(root / "Data");
    store.file = root / "Data" / "erp.db";
    appserver::DemoOptions demo;
    demo.company = "C01";
    demo.planLines = 0;
    demo.items = 1;
    demo.schemes = 2;
    appserver::SeedDemo(*appserver::OpenStore(store), demo);
    appserver::CreateInProcessServer();  // fixes the store while this installation is found
  }
  static void TearDownTestSuite() { delete dir; }
  void SetUp() override {
    // The program on a Big5 database runs the round trip only; the others expect GB2312.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (kDbCodePage != "936" && test.rfind("RoundTrip", 0) != 0)
      GTEST_SKIP() << "written for the GB2312 database";
  }

  // A shown dialog of `user` in an interface of `codePage`, on the real server.
  struct Session {
    explicit Session(const std::string& codePage, const std::string& user)
        : env(codePage, "127.0.0.1", kDbCodePage) {
      appserver::RegisterInProcessServer();
      appserver::SetInProcessIdentity({user, "C01", false});  // as the host of the user does
      env.host.validator->On("CheckValue", [](Args& a) {
        if (a[0].ToAnsi() != "ADMMB") return Variant(false);  // no scheme name is known
        a[4] = VarArrayOf({u"PXQR07", u"", u"", u"N", u"Y"});
        return Variant(true);
      });
      form.reset(CreateForm<TfrmLiveSchemes>(nullptr));
      form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
      form->SetHostApp(env.host.App());
      EXPECT_TRUE(form->InitFromHost(VarArrayOf({Variant(user), "C01", "C01", 0, ""})))
          << form->MessageIds() << form->MessageTexts();
      EXPECT_TRUE(form->LocalServer());
      form->Show();
    }
    std::vector<std::string> Captions() {
      std::vector<std::string> c;
      for (int i = 0; i < form->lstCondition->Items()->Count(); ++i)
        c.push_back(form->lstCondition->Items()->Item(i)->Caption());
      return c;
    }
    TListItem* Item(const std::string& caption) {
      for (int i = 0; i < form->lstCondition->Items()->Count(); ++i)
        if (form->lstCondition->Items()->Item(i)->Caption() == caption)
          return form->lstCondition->Items()->Item(i);
      return nullptr;
    }
    // The save button, with `name` typed into the save-scheme dialog.
    void Save(const std::string& name) {
      env.app->OnNextModal([name](TCustomForm& f) {
        auto& d = dynamic_cast<TfrmGeneCondition&>(f);
        d.edConName->SetText(name);
        d.btnOk->Click();
      });
      form->btnInsert->Click();
    }
    // The in-place edit of an item's caption, ended with `text`; the caption afterwards.
    std::string Rename(const std::string& caption, const std::string& text) {
      TListItem* item = Item(caption);
      if (!item || !form->lstCondition->BeginEditCaption(item)) return "(no item)";
      form->lstCondition->EndEditCaption(text);
      return item->Caption();
    }
    void Select(const std::string& caption) {
      ASSERT_NE(Item(caption), nullptr) << caption;
      form->lstCondition->SetSelected(Item(caption));
    }
    // The texts of the message boxes shown since the last call, without trailing blanks.
    std::vector<std::string> NewBoxes() {
      std::vector<std::string> texts;
      for (; seen < env.app->Boxes().size(); ++seen) {
        std::string t = env.app->Boxes()[seen].Request.Text;
        t.erase(t.find_last_not_of(' ') + 1);
        texts.push_back(t);
      }
      return texts;
    }

    Environment env;
    std::unique_ptr<TfrmLiveSchemes> form;
    size_t seen = 0;
  };

  // The user's stored rows as UTF-8 texts: name, value list, creation date.
  static std::vector<std::array<std::string, 3>> Stored(const std::string& user) {
    std::vector<std::array<std::string, 3>> rows;
    for (const auto& r : appserver::OpenStore(store)->Query(
             "SELECT NCONDITION, VCONDITION, CREATE_DATE FROM CONSAVE WHERE CREATOR = ? AND "
             "PROGRAMME = 'PXQR07' ORDER BY NCONDITION",
             {Variant(user)}))
      rows.push_back({appserver::Text(r[0]), appserver::Text(r[1]), appserver::Text(r[2])});
    return rows;
  }

  static pxq::testing::TempDir* dir;
  static appserver::StoreConfig store;
};

pxq::testing::TempDir* LiveSchemes::dir = nullptr;
appserver::StoreConfig LiveSchemes::store;

// Fills every condition; `tag` tells two fillings apart.
void Fill(TfrmLiveSchemes& f, const std::string& tag) {
  auto* sp01 = f.C<controls::TSelectPanel>("sp01");
  sp01->ListBox->AddRow({"A" + tag, "x", os::Ansi("甲")});
  sp01->Items()->Add()->SetCaption("B");
  auto* sp02 = f.C<controls::TSelectPanel>("sp02");
  sp02->edBegin->SetText("2024/03/15");
  sp02->edFinal->SetText("2024/04/30");
  auto* sp03 = f.C<controls::TSelectPanel>("sp03");
  sp03->SetUserChoice(true);
  sp03->edBegin->SetText("1001");
  sp03->edFinal->SetText("2000");
  f.C<TMaskEdit>("ed04")->SetText("2024/5/7");
  f.C<TEdit>("ed05")->SetText(os::Ansi("采购") + tag);
  f.C<TComboBox>("cbo06")->SetItemIndex(2);
  f.C<TCheckBox>("chk07")->SetChecked(true);
  SetOrdPropByName(f.FindComponent("rgp08"), "ItemIndex", 1);
}

TEST_F(LiveSchemes, StoreListRenameReopenDelete) {
  Session s("936", "U02");
  EXPECT_TRUE(s.Captions().empty());  // U01's schemes are not U02's

  // Two schemes through the save button, one named like a scheme of U01.
  Fill(*s.form, "1");
  const std::string first = s.form->CaptureValues(s.form->StateControls);
  s.Save(os::Ansi("方案00001"));
  s.form->C<controls::TSelectPanel>("sp01")->Items()->Clear();
  Fill(*s.form, "2");
  s.form->C<TCheckBox>("chk07")->SetChecked(false);
  const std::string second = s.form->CaptureValues(s.form->StateControls);
  s.Save("second");
  EXPECT_TRUE(s.NewBoxes().empty());
  ASSERT_EQ(s.Captions(), (std::vector<std::string>{"second", os::Ansi("方案00001")}));
  const auto rows = Stored("U02");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "方案00001");
  EXPECT_EQ(rows[1][1], os::AnsiToUtf8(first));
  EXPECT_EQ(rows[0][2].size(), 8u);
  EXPECT_EQ(s.Item("second")->SubItems()->Strings(0),
            rows[0][2].substr(0, 4) + "/" + rows[0][2].substr(4, 2) + "/" + rows[0][2].substr(6));
  EXPECT_EQ(Stored("U01").size(), 2u);

  // The server refuses the same name again without the replace flag; its reason is shown.
  s.Save("second");
  EXPECT_EQ(s.NewBoxes(), std::vector<std::string>{os::Ansi("方案名称已经存在: second")});
  EXPECT_EQ(Stored("U02")[0][1], os::AnsiToUtf8(second));

  // Rename in place; onto another scheme's name it is refused before the server is asked.
  EXPECT_EQ(s.Rename("second", "renamed"), "renamed");
  EXPECT_EQ(s.Rename("renamed", os::Ansi("方案00001")), "renamed");
  EXPECT_EQ(s.NewBoxes(), std::vector<std::string>{os::Ansi("此方案名称已经存在！")});
  EXPECT_EQ(Stored("U02")[0][0], "renamed");

  // Reopening gives back the captured values, from the renamed row of this dialog's data set
  // and from a fresh list in another dialog.
  s.form->C<controls::TSelectPanel>("sp01")->Items()->Clear();
  s.Select("renamed");
  s.form->lstCondition->DblClick();
  EXPECT_EQ(s.form->CaptureValues(s.form->StateControls), second);
  EXPECT_EQ(s.form->C<TEdit>("ed05")->Text(), os::Ansi("采购2"));
  s.form->C<controls::TSelectPanel>("sp01")->Items()->Clear();
  s.Select(os::Ansi("方案00001"));
  s.form->btnOpen->Click();
  EXPECT_EQ(s.form->CaptureValues(s.form->StateControls), first);
  EXPECT_TRUE(s.NewBoxes().empty());
  {
    Session other("936", "U02");
    ASSERT_EQ(other.Captions(), (std::vector<std::string>{"renamed", os::Ansi("方案00001")}));
    other.Select("renamed");
    other.form->btnOpen->Click();
    EXPECT_EQ(other.form->CaptureValues(other.form->StateControls), second);
    EXPECT_FALSE(other.form->C<TCheckBox>("chk07")->Checked());
    EXPECT_EQ(other.form->C<controls::TSelectPanel>("sp02")->edBegin->Text(), "2024/03/15");
  }

  // Delete asks first; U01's scheme of the same name stays.
  s.Select(os::Ansi("方案00001"));
  s.env.app->AnswerNext(mrNo);
  s.form->btnDelete->Click();
  EXPECT_EQ(Stored("U02").size(), 2u);
  s.env.app->AnswerNext(mrYes);
  s.form->btnDelete->Click();
  EXPECT_EQ(s.Captions(), std::vector<std::string>{"renamed"});
  s.Select("renamed");
  s.env.app->AnswerNext(mrYes);
  s.form->btnDelete->Click();
  EXPECT_TRUE(s.Captions().empty());
  EXPECT_TRUE(Stored("U02").empty());
  EXPECT_EQ(Stored("U01").size(), 2u);
}

// The list carries no memo texts: a scheme's lists are read from the server when it is opened,
// so a scheme saved again by another window after this list was loaded opens with what is
// stored now, and one deleted meanwhile is said so and leaves the list.
TEST_F(LiveSchemes, OpeningReadsWhatIsStoredNow) {
  Session s("936", "U03");
  Fill(*s.form, "1");
  s.Save("later");
  ASSERT_EQ(s.Captions(), std::vector<std::string>{"later"});
  std::string replaced;
  {
    Session other("936", "U03");
    other.form->C<controls::TSelectPanel>("sp01")->Items()->Clear();
    Fill(*other.form, "2");
    replaced = os::AnsiToUtf8(other.form->CaptureValues(other.form->StateControls));
    other.form->SaveScheme(other.form->StateControls, "later", true);
    other.Save("gone");
  }
  EXPECT_EQ(Stored("U03")[1][1], replaced);
  s.form->C<controls::TSelectPanel>("sp01")->Items()->Clear();
  s.form->C<TEdit>("ed05")->SetText("");
  s.Select("later");
  s.form->btnOpen->Click();
  EXPECT_EQ(s.form->C<TEdit>("ed05")->Text(), os::Ansi("采购2"));
  EXPECT_EQ(os::AnsiToUtf8(s.form->CaptureValues(s.form->StateControls)), replaced);

  s.form->LoadSchemeList();
  ASSERT_EQ(s.Captions(), (std::vector<std::string>{"gone", "later"}));
  appserver::OpenStore(store)->Execute(
      "DELETE FROM CONSAVE WHERE CREATOR = 'U03' AND NCONDITION = 'gone'");
  s.NewBoxes();
  s.Select("gone");
  s.form->btnOpen->Click();
  const auto boxes = s.NewBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("200235"), std::string::npos) << boxes[0];
  EXPECT_EQ(s.Captions(), std::vector<std::string>{"later"});
}

// The list in packets of three from the real server: in the names' text order (letters without
// regard to case, Chinese by pronunciation: 采购 cai before 计划 ji), also for schemes written
// by SQL of their own, more as the list is scrolled to its end, and a name of a packet not
// fetched yet refused as existing.
TEST_F(LiveSchemes, ListInPacketsFromTheServer) {
  auto store_ = appserver::OpenStore(store);
  for (const char* name : {"b", "计划", "B", "d", "a", "Zeta", "c", "采购"})
    store_->Execute(
        "INSERT INTO CONSAVE (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, "
        "CREATE_DATE) VALUES (?, 'U04', 'PXQR07', 'ed05.text;', ?, '20240102')",
        {Variant(name), Variant(std::string("V") + name + "\r\n")});
  const int saved = SchemePacketRecords();
  SetSchemePacketRecords(3);
  Session s("936", "U04");
  TListView& list = *s.form->lstCondition;
  EXPECT_EQ(s.Captions(), (std::vector<std::string>{"a", "B", "b"}));
  EXPECT_EQ(s.Rename("B", "d"), "B");
  EXPECT_EQ(s.NewBoxes(), std::vector<std::string>{os::Ansi("此方案名称已经存在！")});
  list.FetchMore();
  EXPECT_EQ(s.Captions(), (std::vector<std::string>{"a", "B", "b", "c", "d", "Zeta"}));
  s.Select("b");
  s.form->lstCondition->SetFocus();
  PressKey(*s.form, VK_END);
  EXPECT_FALSE(list.MoreRows());
  EXPECT_EQ(s.Captions(), (std::vector<std::string>{"a", "B", "b", "c", "d", "Zeta",
                                                    os::Ansi("采购"), os::Ansi("计划")}));
  s.form->btnOpen->Click();
  EXPECT_EQ(s.form->C<TEdit>("ed05")->Text(), os::Ansi("V计划"));
  EXPECT_TRUE(s.NewBoxes().empty());
  SetSchemePacketRecords(saved);
}

// A Chinese scheme name and value typed in a GB2312 and in a Big5 interface: the server stores
// them in simplified Chinese, the list and the reopened dialog show them in the interface's
// characters, and the server's reasons are shown in them too.
TEST_F(LiveSchemes, ChineseNamesInGbAndBig5Interfaces) {
  struct Case {
    const char *codePage, *user;
    // As typed and shown (UTF-8): the name, a name of ten characters, a value, the messages
    // "too long", "exists", "rename failed" and "missing".
    const char *name, *longest, *value, *tooLong, *exists, *failed, *missing;
    // As stored.
    const char *storedName, *storedLongest, *storedValue;
  } cases[] = {
      {"936", "C936", "采购方案", "国际采购计划方案总表", "急料", "方案名长度不可大于20!",
       "方案名称已经存在: ", "更改方案名失败!", "方案不存在: ", "采购方案", "国际采购计划方案总表",
       "急料"},
      {"950", "C950", "採購方案", "國際採購計劃方案總表", "採購", "方案名長度不可大於20!",
       "方案名稱已經存在: ", "更改方案名失敗!", "方案不存在: ", "采购方案", "国际采购计划方案总表",
       "采购"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    Session s(c.codePage, c.user);
    auto in = [&](std::string_view utf8) { return In(c.codePage, utf8); };
    const std::string name = in(c.name), longest = in(c.longest);
    s.form->C<TEdit>("ed05")->SetText(in(c.value));
    s.Save(name);
    EXPECT_EQ(s.Captions(), std::vector<std::string>{name});
    ASSERT_EQ(Stored(c.user).size(), 1u);
    EXPECT_EQ(Stored(c.user)[0][0], c.storedName);
    EXPECT_NE(Stored(c.user)[0][1].find(c.storedValue), std::string::npos);

    // Ten double-byte characters are 20 bytes: accepted; eleven are refused.
    EXPECT_EQ(s.Rename(name, longest + in("甲")), name);
    EXPECT_EQ(s.NewBoxes(), std::vector<std::string>{in(c.tooLong)});
    EXPECT_EQ(s.Rename(name, longest), longest);
    EXPECT_EQ(Stored(c.user)[0][0], c.storedLongest);

    s.form->C<TEdit>("ed05")->Clear();
    s.Select(longest);
    s.form->btnOpen->Click();
    EXPECT_EQ(s.form->C<TEdit>("ed05")->Text(), in(c.value));

    // Saved again under its name: the server's reason, in the interface's characters.
    s.Save(longest);
    EXPECT_EQ(s.NewBoxes(), std::vector<std::string>{in(c.exists) + longest});

    // Gone behind the dialog's back: the rename fails with the server's reason and the
    // caption is put back.
    appserver::OpenStore(store)->Execute("DELETE FROM CONSAVE WHERE CREATOR = ?",
                                         {Variant(c.user)});
    EXPECT_EQ(s.Rename(longest, name), longest);
    EXPECT_EQ(s.NewBoxes(), (std::vector<std::string>{in(c.failed), in(c.missing) + longest}));
  }
}

// Names and values with double-byte characters on a GB2312 and a Big5 system, each with its own
// interface, against this program's database (GB2312, or Big5 in the second program): the
// server answers wide texts, which come back narrowed in the database's code page and then
// converted to the interface's, so the list and the reopened dialog show what was typed.
TEST_F(LiveSchemes, RoundTripOnEverySystemAndDatabase) {
  struct Case {
    int system;
    const char *user, *name, *value;
    // As the store keeps them (UTF-8) in a GB2312 and in a Big5 database.
    const char *storedName936, *storedValue936, *storedName950, *storedValue950;
  } cases[] = {
      {936, "R936", "采购计划", "国际急料", "采购计划", "国际急料", "採購計劃", "國際急料"},
      {950, "R950", "採購計劃", "國際急料", "采购计划", "国际急料", "採購計劃", "國際急料"},
  };
  const bool big5Database = kDbCodePage == "950";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + " on a database of " + kDbCodePage);
    pxq::testing::ScopedCodePage system(c.system);
    const std::string codePage = std::to_string(c.system);
    auto in = [&](std::string_view utf8) { return In(codePage, utf8); };
    {
      Session s(codePage, c.user);
      s.form->C<TEdit>("ed05")->SetText(in(c.value));
      s.Save(in(c.name));
      EXPECT_TRUE(s.NewBoxes().empty());
      ASSERT_EQ(Stored(c.user).size(), 1u);
      EXPECT_EQ(Stored(c.user)[0][0], big5Database ? c.storedName950 : c.storedName936);
      EXPECT_NE(Stored(c.user)[0][1].find(big5Database ? c.storedValue950 : c.storedValue936),
                std::string::npos);
    }
    // A new dialog lists the name and reopens the value as they were typed.
    Session s(codePage, c.user);
    EXPECT_EQ(s.Captions(), std::vector<std::string>{in(c.name)});
    s.Select(in(c.name));
    s.form->btnOpen->Click();
    EXPECT_EQ(s.form->C<TEdit>("ed05")->Text(), in(c.value));
    EXPECT_TRUE(s.NewBoxes().empty());
  }
}

}  // namespace
}  // namespace pxq::dialog
