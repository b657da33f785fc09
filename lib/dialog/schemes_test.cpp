// Condition schemes against an application server that keeps its schemes in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include "lib/dialog/base_gene.h"
#include "lib/dialog/schemes.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"
#include "platform/vcl/input.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;
using testing::NewDialog;

// The scheme table of the server: (name, user, program) -> [control list, value list, date].
// With `paged` it answers a record count as the real server does (the next rows after the last
// name answered since LoadTable, in the names' text order) and keeps the memo texts for
// AS_FetchBlobs; else every row with its memo texts at once, as an older server did.
struct SchemeStore {
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, std::array<std::string, 3>> rows;
  std::string user, program;
  int renames = 0;
  bool paged = false;
  int listCalls = 0, blobCalls = 0;
  std::optional<std::pair<std::string, std::string>> listedUpTo;  // [key, UTF-8 name]

  void Install(ScriptedObject& server) {
    server.On("LoadTable", [this](Args& a) {
      user = a[0].Array()[0].ToAnsi();
      program = a[0].Array()[1].ToAnsi();
      listedUpTo.reset();
      return Variant("");
    });
    auto f = [](const char* name, const char* type) {
      return Variant(VarArray::Of({Variant(name), Variant(type), Variant(40)}));
    };
    server.On("AS_GetRecords", [this, f](Args& a) {
      ++listCalls;
      const bool next = paged && a.size() > 1 && !a[1].IsBlank();
      const size_t count =
          next && a[1].ToInt() >= 0 ? static_cast<size_t>(a[1].ToInt()) : static_cast<size_t>(-1);
      // The server's order: the text order of the UTF-8 names (key, then the name's bytes).
      using Ordered = std::pair<std::string, std::string>;
      std::vector<std::pair<Ordered, decltype(rows)::const_iterator>> ordered;
      for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (std::get<1>(it->first) != user || std::get<2>(it->first) != program) continue;
        const std::string utf8 = os::AnsiToUtf8(std::get<0>(it->first));
        ordered.push_back({{os::TextOrderKey(utf8), utf8}, it});
      }
      std::sort(ordered.begin(), ordered.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<Variant> list;
      for (const auto& [order, it] : ordered) {
        const auto& [k, v] = *it;
        if (next && listedUpTo && order <= *listedUpTo) continue;
        if (list.size() == count) break;
        if (next) listedUpTo = order;
        if (paged) {
          list.emplace_back(VarArray::Of({Variant(std::get<0>(k)), Variant(std::get<1>(k)),
                                          Variant(std::get<2>(k)), Variant(v[2])}));
          continue;
        }
        list.emplace_back(
            VarArray::Of({Variant(std::get<0>(k)), Variant(std::get<1>(k)), Variant(std::get<2>(k)),
                          Variant(v[0]), Variant(v[1]), Variant(v[2])}));
      }
      const Variant fields =
          paged ? Variant(VarArray::Of({f("NCONDITION", "string"), f("CREATOR", "string"),
                                        f("PROGRAMME", "string"), f("CREATE_DATE", "string")}))
                : Variant(VarArray::Of({f("NCONDITION", "string"), f("CREATOR", "string"),
                                        f("PROGRAMME", "string"), f("SCONDITION", "memo"),
                                        f("VCONDITION", "memo"), f("CREATE_DATE", "string")}));
      return Variant(
          VarArray::Of({fields, Variant(list.empty() ? VarArray(0, -1) : VarArray::Of(list))}));
    });
    server.On("AS_FetchBlobs", [this, f](Args& a) {
      ++blobCalls;
      const VarArray& k = a[1].Array();
      std::vector<Variant> list;
      auto it = rows.find(Key{k[0].ToAnsi(), k[1].ToAnsi(), k[2].ToAnsi()});
      if (it != rows.end())
        list.emplace_back(VarArray::Of({Variant(it->second[0]), Variant(it->second[1])}));
      return Variant(
          VarArray::Of({Variant(VarArray::Of({f("SCONDITION", "memo"), f("VCONDITION", "memo")})),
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

// Ten thousand schemes: the list makes only the rows it is asked for, and opening, renaming
// and deleting work anywhere in it.
TEST_F(Schemes, ALongListOpensRenamesAndDeletesAnywhere) {
  char name[32];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(name, sizeof name, "scheme %05d", i);
    store.rows[{name, "796", "PXQR07"}] = {"edCode.text;", std::string("V") + (name + 7) + "\r\n",
                                           "20240102"};
  }
  auto form = NewDialog(env.host);
  TListView& list = *form->lstCondition;
  int made = 0;
  ASSERT_TRUE(form->LoadSchemeList());
  const TLVOwnerDataEvent fill = list.OnData;
  list.OnData = [&](TObject* sender, TListItem* item) {
    ++made;
    fill(sender, item);
  };
  ASSERT_EQ(list.Items()->Count(), 10000);

  list.SetItemIndex(9998);
  EXPECT_EQ(list.Selected()->Caption(), "scheme 09998");
  EXPECT_EQ(list.Selected()->SubItems()->Count(), 1);  // the creation date
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "V09998");

  // The last one renamed in place moves to the top with its selection.
  list.SetItemIndex(9999);
  ASSERT_TRUE(list.BeginEditCaption(list.Selected()));
  list.EndEditCaption("a first");
  EXPECT_EQ(list.Items()->Item(0)->Caption(), "a first");
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_EQ(list.Items()->Item(9999)->Caption(), "scheme 09998");
  EXPECT_EQ(store.rows.count({"a first", "796", "PXQR07"}), 1u);
  form->edCode->Clear();
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "V09999");
  // A name another scheme has is refused before the server is asked; the caption stays.
  ASSERT_TRUE(list.BeginEditCaption(list.Items()->Item(0)));
  list.EndEditCaption("scheme 05000");
  EXPECT_EQ(store.renames, 1);
  EXPECT_EQ(list.Items()->Item(0)->Caption(), "a first");

  // One in the middle deleted.
  list.SetItemIndex(5000);
  EXPECT_EQ(list.Selected()->Caption(), "scheme 04999");
  env.app->AnswerNext(mrYes);
  form->DeleteSelectedScheme();
  EXPECT_EQ(store.rows.count({"scheme 04999", "796", "PXQR07"}), 0u);
  ASSERT_EQ(list.Items()->Count(), 9999);
  EXPECT_EQ(list.Items()->Item(5000)->Caption(), "scheme 05000");
  EXPECT_LT(made, 100);
}

// The list in packets of three: nine schemes of U 796 in the server's order (the names' text
// order: letters without regard to case, so "a" before "S0").
struct PagedSchemes : Schemes {
  PagedSchemes() {
    store.paged = true;
    SetSchemePacketRecords(3);
    for (const char* name : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "S0", "a"})
      store.rows[{name, "796", "PXQR07"}] = {"edCode.text;", std::string("V") + name + "\r\n",
                                             "20240102"};
  }
  ~PagedSchemes() override { SetSchemePacketRecords(saved); }
  // Loads the list into a shown dialog with the list focused.
  std::unique_ptr<testing::TfrmStandInReport> Shown() {
    auto form = NewDialog(env.host);
    form->Show();
    form->lstCondition->SetFocus();
    EXPECT_TRUE(form->LoadSchemeList());
    return form;
  }
  const int saved = SchemePacketRecords();
};

TEST_F(PagedSchemes, FetchesTheNextPacketWhenScrolledToTheEnd) {
  auto form = Shown();
  TListView& list = *form->lstCondition;
  const int calls = store.listCalls;
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"a", "S0", "s1"}));
  EXPECT_TRUE(list.MoreRows());

  // Down from the last row fetched fetches the next packet and moves on.
  list.SetItemIndex(2);
  PressKey(*form, VK_DOWN);
  EXPECT_EQ(list.Items()->Count(), 6);
  EXPECT_EQ(list.Selected()->Caption(), "s2");
  EXPECT_EQ(store.listCalls, calls + 1);
  // The view scrolled to its end asks for more.
  list.FetchMore();
  EXPECT_EQ(list.Items()->Count(), 9);
  EXPECT_TRUE(list.MoreRows());  // a full packet: the server may have more
  // End goes to the last scheme, fetching what is left; the order is the server's throughout.
  PressKey(*form, VK_END);
  EXPECT_FALSE(list.MoreRows());
  EXPECT_EQ(Captions(*form),
            (std::vector<std::string>{"a", "S0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"}));
  EXPECT_EQ(list.Selected()->Caption(), "s7");
  const int all = store.listCalls;
  list.FetchMore();
  PressKey(*form, VK_DOWN);
  EXPECT_EQ(store.listCalls, all);

  // Saved and listed again: the first packet, nothing selected.
  ASSERT_TRUE(form->SaveScheme("edCode.text;", "b", false));
  ASSERT_TRUE(form->LoadSchemeList());
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"a", "b", "S0"}));
  EXPECT_EQ(list.Selected(), nullptr);
  EXPECT_TRUE(list.MoreRows());
}

// Open, rename and delete where the list has not fetched every row: what the list lacks is
// asked of the server.
TEST_F(PagedSchemes, SchemesNotFetchedYetAreTheServers) {
  auto form = Shown();
  TListView& list = *form->lstCondition;
  size_t seen = 0;
  auto boxes = [&] {
    std::vector<std::string> texts;
    for (; seen < env.app->Boxes().size(); ++seen)
      texts.push_back(env.app->Boxes()[seen].Request.Text);
    return texts;
  };
  const std::string exists = os::Ansi("此方案名称已经存在！");

  // A name of a scheme in a later packet is refused as existing, before the server renames.
  struct Case {
    const char* to;
    bool refused;
  } cases[] = {{"s6", true}, {"s1", true}, {"S1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(form->RenameScheme(list.Items()->Item(0), c.to), !c.refused);
    EXPECT_EQ(boxes(), c.refused ? std::vector<std::string>{exists} : std::vector<std::string>{});
  }
  EXPECT_EQ(store.renames, 1);
  EXPECT_EQ(store.rows.count({"S1", "796", "PXQR07"}), 1u);
  // "S1" moves among the rows fetched, after "S0" and before "s1" (the same letters: the name's
  // bytes decide).
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"S0", "S1", "s1"}));

  // Renamed past the rows fetched: the list fetches up to it, without a second copy, and the
  // selection stays with it.
  list.SetItemIndex(1);
  ASSERT_TRUE(list.BeginEditCaption(list.Selected()));
  list.EndEditCaption("s55");
  EXPECT_EQ(Captions(*form),
            (std::vector<std::string>{"S0", "s1", "s2", "s3", "s4", "s5", "s55", "s6"}));
  EXPECT_EQ(list.Selected()->Caption(), "s55");
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "Va");

  // A scheme the list has not fetched opens from the server; one that does not exist does
  // nothing.
  list.Items()->Item(0)->SetCaption("s7");
  list.SetSelected(list.Items()->Item(0));
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "Vs7");
  list.Items()->Item(0)->SetCaption("none");
  form->OpenSelectedScheme();
  EXPECT_EQ(form->edCode->Text(), "Vs7");
  EXPECT_TRUE(boxes().empty());

  // A scheme of a later packet deleted: the list starts again from the first packet.
  list.FetchMore();
  list.SetItemIndex(7);
  ASSERT_EQ(list.Selected()->Caption(), "s6");
  env.app->AnswerNext(mrYes);
  form->DeleteSelectedScheme();
  EXPECT_EQ(store.rows.count({"s6", "796", "PXQR07"}), 0u);
  EXPECT_EQ(Captions(*form), (std::vector<std::string>{"S0", "s1", "s2"}));
  EXPECT_EQ(list.Selected(), nullptr);
}

// A malformed answer of the provider raises and leaves the list empty; a packet without the
// date field still lists the names.
TEST_F(Schemes, MalformedPacketsLeaveTheListEmpty) {
  auto field = [](const char* name) {
    return Variant(VarArray::Of({Variant(name), Variant("string"), Variant(40)}));
  };
  auto packet = [](Variant fields, Variant rows) { return Variant(VarArray::Of({fields, rows})); };
  const Variant nameField = Variant(VarArray::Of({field("NCONDITION")}));
  const Variant oneRow = Variant(VarArray::Of({Variant(VarArray::Of({Variant("kept")}))}));
  const std::vector<Variant> bad = {
      Variant("not a packet"),
      Variant(VarArray::Of({nameField})),
      packet(Variant(3), oneRow),
      packet(Variant(VarArray::Of({Variant(VarArray::Of({Variant(7)}))})), oneRow),
      packet(Variant(VarArray::Of({field("CREATOR")})), oneRow),
      packet(nameField, Variant("rows")),
      packet(nameField, Variant(VarArray::Of({Variant(VarArray::Of({Variant("a")})), Variant(1)}))),
  };
  auto form = NewDialog(env.host);
  ASSERT_TRUE(form->SaveScheme("edCode.text;", "first", false));
  ASSERT_TRUE(form->LoadSchemeList());
  ASSERT_EQ(form->lstCondition->Items()->Count(), 1);
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    env.server->On("AS_GetRecords", [&](Args&) { return bad[i]; });
    EXPECT_THROW(form->LoadSchemeList(), std::exception);
    EXPECT_EQ(form->lstCondition->Items()->Count(), 0);
  }
  env.server->On("AS_GetRecords", [&](Args&) { return packet(nameField, oneRow); });
  ASSERT_TRUE(form->LoadSchemeList());
  ASSERT_EQ(Captions(*form), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(form->lstCondition->Items()->Item(0)->SubItems()->Strings(0), "");
}

// A list without memo texts fetches a scheme's lists by its key; a malformed fetched packet
// raises, and one without a row answers nothing.
TEST(SchemeListBlobs, FetchedByKeyWhenTheListHasNone) {
  auto field = [](const char* name) {
    return Variant(VarArray::Of({Variant(name), Variant("string"), Variant(0)}));
  };
  auto packet = [](Variant fields, Variant rows) { return Variant(VarArray::Of({fields, rows})); };
  auto row = [](std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); };
  TSchemeList list;
  list.Load(packet(row({field("NCONDITION"), field("CREATOR"), field("PROGRAMME")}),
                   row({row({Variant(u"b"), Variant(u"U1"), Variant(u"P1")}),
                        row({Variant(u"a"), Variant(u"U1"), Variant(u"P1")})})),
            [](const std::string& n) { return n; });
  const Variant memo = row({field("VCONDITION"), field("SCONDITION")});  // any field order
  Variant asked, answer = packet(memo, row({row({Variant(u"v\r\n"), Variant(u"s;")})}));
  auto fetch = [&](const Variant& key) {
    asked = key;
    return answer;
  };
  const auto blobs = list.Blobs(0, {"SCONDITION", "VCONDITION"}, fetch);  // the server's order
  ASSERT_TRUE(blobs);
  EXPECT_EQ(*blobs, (std::vector<std::string>{"s;", "v\r\n"}));
  EXPECT_EQ(asked, row({Variant("b"), Variant("U1"), Variant("P1")}));

  answer = packet(memo, Variant(VarArray(0, -1)));
  EXPECT_FALSE(list.Blobs(0, {"SCONDITION"}, fetch));
  const std::vector<Variant> bad = {
      Variant("not a packet"),
      packet(Variant(3), row({row({Variant(u"x")})})),
      packet(row({field("OTHER")}), row({row({Variant(u"x")})})),
      packet(memo, Variant("rows")),
      packet(memo, row({Variant(1)})),
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    answer = bad[i];
    EXPECT_THROW(list.Blobs(0, {"SCONDITION"}, fetch), std::runtime_error);
  }
}

// Packets of three read by TSchemeList itself: a packet longer than asked (a server that answers
// every row at once) or shorter ends the list; a later packet with other fields raises and keeps
// the rows fetched.
TEST(SchemeListPackets, AFullPacketAsksForMoreAndABadOneEndsTheList) {
  auto field = [](const char* name) {
    return Variant(VarArray::Of({Variant(name), Variant("string"), Variant(0)}));
  };
  auto packet = [&](std::vector<const char16_t*> names, const char* fieldName = "NCONDITION") {
    std::vector<Variant> rows;
    for (const char16_t* n : names) rows.emplace_back(VarArray::Of({Variant(n)}));
    return Variant(VarArray::Of({Variant(VarArray::Of({field(fieldName)})),
                                 Variant(rows.empty() ? VarArray(0, -1) : VarArray::Of(rows))}));
  };
  struct Case {
    const char* what;
    std::vector<Variant> packets;
    int count;
    bool more, raises;
  } cases[] = {
      {"full, then short", {packet({u"a", u"b", u"c"}), packet({u"d"})}, 4, false, false},
      {"full, then full", {packet({u"a", u"b", u"c"}), packet({u"d", u"e", u"f"})}, 6, true, false},
      {"every row at once", {packet({u"a", u"b", u"c", u"d"})}, 4, false, false},
      {"other fields later",
       {packet({u"a", u"b", u"c"}), packet({u"d"}, "CREATOR")},
       3,
       false,
       true},
      {"not a packet later", {packet({u"a", u"b", u"c"}), Variant("rows")}, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t next = 0;
    std::vector<int> asked;
    TSchemeList list;
    list.Open(
        [&](int count) {
          asked.push_back(count);
          return c.packets.at(next++);
        },
        [](const std::string& n) { return n; }, 3);
    if (c.raises) {
      EXPECT_THROW(list.FetchMore(), std::runtime_error);
    } else {
      list.FetchMore();
    }
    EXPECT_EQ(list.Count(), c.count);
    EXPECT_EQ(list.More(), c.more);
    EXPECT_EQ(list.Caption(0), "a");
    EXPECT_EQ(asked, std::vector<int>(next, 3));
    if (!c.more) {
      EXPECT_EQ(list.FetchMore(), 0);
      EXPECT_EQ(asked.size(), next);  // nothing asked once the list ended
    }
  }
}

// A renamed row takes its place in the server's order, the text order of the name (letters
// without regard to case: "alpha" before "Zeta"; Chinese by the GB code page's pronunciation
// order: 啊 a, 丁 ding, 黑 hei, 一 yi, 中 zhong, though Unicode has 一 and 丁 first), or leaves
// the list when that place lies beyond the rows fetched.
TEST(SchemeListPackets, ARenamedRowTakesItsPlaceInTheServersOrder) {
  auto packet = [](std::vector<const char16_t*> names) {
    std::vector<Variant> rows;
    for (const char16_t* n : names) rows.emplace_back(VarArray::Of({Variant(n)}));
    return Variant(
        VarArray::Of({Variant(VarArray::Of({Variant(VarArray::Of({Variant("NCONDITION")}))})),
                      Variant(VarArray::Of(rows))}));
  };
  auto captions = [](const TSchemeList& list) {
    std::vector<std::string> c;
    for (int i = 0; i < list.Count(); ++i) c.push_back(list.Caption(i));
    return c;
  };
  const auto same = [](const std::string& n) { return n; };
  const std::string a = os::Ansi("啊"), ding = os::Ansi("丁"), hei = os::Ansi("黑"),
                    yi = os::Ansi("一"), zhong = os::Ansi("中");
  TSchemeList list;
  list.Open([&](int) { return packet({u"Zeta", u"啊", u"黑", u"一"}); }, same, 4);
  ASSERT_TRUE(list.More());
  int selected = 2;
  EXPECT_EQ(list.Rename(3, ding, ding, selected), 2);
  EXPECT_EQ(captions(list), (std::vector<std::string>{"Zeta", a, ding, hei}));
  EXPECT_EQ(selected, 3);
  selected = 1;
  EXPECT_EQ(list.Rename(2, "alpha", "alpha", selected), 0);
  EXPECT_EQ(captions(list), (std::vector<std::string>{"alpha", "Zeta", a, hei}));
  EXPECT_EQ(selected, 2);
  // Past "一", the last name fetched, with more to come: it leaves, and so does the selection.
  selected = 0;
  EXPECT_EQ(list.Rename(0, zhong, zhong, selected), -1);
  EXPECT_EQ(captions(list), (std::vector<std::string>{"Zeta", a, hei}));
  EXPECT_EQ(selected, -1);
  // With every row fetched it stays, at its place.
  list.Load(packet({u"啊", u"一"}), same);
  selected = 0;
  EXPECT_EQ(list.Rename(0, zhong, zhong, selected), 1);
  EXPECT_EQ(captions(list), (std::vector<std::string>{yi, zhong}));
  EXPECT_EQ(selected, 1);
}

}  // namespace
}  // namespace pxq::dialog
