// Condition schemes against an application server that keeps its schemes in memory.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "lib/dialog/base_gene.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;
using testing::NewDialog;

// The scheme table of the server: (name, user, program) -> [control list, value list, date].
struct SchemeStore {
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, std::array<std::string, 3>> rows;
  std::string user, program;
  int renames = 0;

  void Install(ScriptedObject& server) {
    server.On("LoadTable", [this](Args& a) {
      user = a[0].Array()[0].ToAnsi();
      program = a[0].Array()[1].ToAnsi();
      return Variant("");
    });
    server.On("AS_GetRecords", [this](Args&) {
      auto f = [](const char* name, const char* type) {
        return Variant(VarArray::Of({Variant(name), Variant(type), Variant(40)}));
      };
      std::vector<Variant> list;
      for (const auto& [k, v] : rows) {
        if (std::get<1>(k) != user || std::get<2>(k) != program) continue;
        list.emplace_back(
            VarArray::Of({Variant(std::get<0>(k)), Variant(std::get<1>(k)), Variant(std::get<2>(k)),
                          Variant(v[0]), Variant(v[1]), Variant(v[2])}));
      }
      return Variant(VarArray::Of(
          {Variant(VarArray::Of({f("NCONDITION", "string"), f("CREATOR", "string"),
                                 f("PROGRAMME", "string"), f("SCONDITION", "memo"),
                                 f("VCONDITION", "memo"), f("CREATE_DATE", "string")})),
           Variant(list.empty() ? VarArray(0, -1) : VarArray::Of(list))}));
    });
    server.On("InsertConTable", [this](Args& a) {
      const VarArray& r = a[0].Array();
      const Key key{r[0].ToAnsi(), r[1].ToAnsi(), r[3].ToAnsi()};
      if (rows.count(key) && !r[6].ToBool()) return Variant("duplicate name");
      rows[key] = {r[4].ToAnsi(), r[5].ToAnsi(), r[2].ToAnsi()};
      return Variant("");
    });
    server.On("DeleteConTable", [this](Args& a) {
      const VarArray& r = a[0].Array();
      rows.erase(Key{r[0].ToAnsi(), r[1].ToAnsi(), r[2].ToAnsi()});
      return Variant("");
    });
    server.On("ChangeConName", [this](Args& a) {
      ++renames;
      const VarArray &o = a[0].Array(), &n = a[1].Array();
      auto it = rows.find(Key{o[0].ToAnsi(), o[1].ToAnsi(), o[2].ToAnsi()});
      if (it == rows.end()) return Variant("no such scheme");
      auto value = it->second;
      rows.erase(it);
      rows[Key{n[0].ToAnsi(), n[1].ToAnsi(), n[2].ToAnsi()}] = value;
      return Variant("");
    });
  }
};

struct Schemes : ::testing::Test {
  Schemes() { store.Install(*env.server); }
  std::vector<std::string> Captions(TfrmBaseGene& f) {
    std::vector<std::string> c;
    for (int i = 0; i < f.lstCondition->Items()->Count(); ++i)
      c.push_back(f.lstCondition->Items()->Item(i)->Caption());
    return c;
  }
  TListItem* Item(TfrmBaseGene& f, const std::string& caption) {
    for (int i = 0; i < f.lstCondition->Items()->Count(); ++i)
      if (f.lstCondition->Items()->Item(i)->Caption() == caption)
        return f.lstCondition->Items()->Item(i);
    return nullptr;
  }
  Environment env;
  SchemeStore store;
};

TEST_F(Schemes, SaveListOpenRenameDelete) {
  auto form = NewDialog(env.host);
  form->edCode->SetText("A01");
  ASSERT_TRUE(form->SaveScheme("edCode.text;", os::Ansi("甲方案"), false));
  EXPECT_FALSE(form->SaveScheme("edCode.text;", os::Ansi("甲方案"), false));  // server refuses
  form->edCode->SetText("B02");
  ASSERT_TRUE(form->SaveScheme("edCode.text;", "second", false));
  ASSERT_TRUE(form->LoadSchemeList());
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"second", os::Ansi("甲方案")}));

  form->lstCondition->SetSelected(Item(*form, os::Ansi("甲方案")));
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "A01");

  // Rename rules: refusals put nothing to the server.
  TListItem* item = Item(*form, "second");
  EXPECT_FALSE(form->RenameScheme(item, "   "));
  EXPECT_FALSE(form->RenameScheme(item, std::string(21, 'x')));
  EXPECT_FALSE(form->RenameScheme(item, os::Ansi("一二三四五六七八九十十")));  // 22 bytes
  EXPECT_FALSE(form->RenameScheme(item, os::Ansi("甲方案")));
  EXPECT_EQ(store.renames, 0);
  EXPECT_TRUE(form->RenameScheme(item, os::Ansi("一二三四五六七八九十")));     // 20 bytes
  EXPECT_TRUE(form->RenameScheme(Item(*form, os::Ansi("甲方案")), "SECOND"));  // case differs
  EXPECT_EQ(store.renames, 2);
  item->SetCaption(os::Ansi("一二三四五六七八九十"));
  form->edCode->Clear();
  form->lstCondition->SetSelected(item);
  form->OpenSelectedScheme();  // the renamed row is found
  EXPECT_EQ(form->edCode->Text(), "B02");

  // Delete asks first.
  env.app->AnswerNext(mrNo);
  form->DeleteSelectedScheme();
  EXPECT_EQ(store.rows.size(), 2u);
  env.app->AnswerNext(mrYes);
  form->DeleteSelectedScheme();
  EXPECT_EQ(store.rows.size(), 1u);
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"SECOND"}));
}

TEST_F(Schemes, EachUserSeesOnlyOwnSchemes) {
  auto form = NewDialog(env.host);
  ASSERT_TRUE(form->SaveScheme("edCode.text;", "same", false));
  store.rows[{"same", "other", "PXQR07"}] = {"edCode.text;", "X\r\n", "20240101"};
  store.rows[{"mine elsewhere", "796", "PXQR99"}] = {"edCode.text;", "X\r\n", "20240101"};
  ASSERT_TRUE(form->LoadSchemeList());
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"same"}));
  // A scheme whose row is not in the data set does nothing when opened.
  form->edCode->SetText("kept");
  form->lstCondition->Items()->Item(0)->SetCaption("ghost");
  form->lstCondition->SetSelected(form->lstCondition->Items()->Item(0));
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "kept");
}

}  // namespace
}  // namespace pxq::dialog
