/*
 * Checks the plan_conditions helpers directly on Variant values, without a dialog. It covers the
 * padding of plan batch codes and how answers of one row, several rows or none become codes. It
 * also covers separator removal for masked and unmasked codes in range and list panel values,
 * every lookup route the dialog uses, and the choice, yes/no and layout helpers. Row builds a
 * one-dimensional array from its elements and nests to form multi-row answers.
 */
#include "PXQR07C/plan_conditions.h"

#include <gtest/gtest.h>

namespace pxq::pxqr07 {
namespace {

Variant Row(std::vector<Variant> texts) { return Variant(VarArray::Of(std::move(texts))); }

TEST(PlanConditions, PlanBatchCodesArePaddedNeverCut) {
  // "LRP2401" has 7 characters, so 13 blanks bring it to 20 before "-", and "01" gets two blanks
  // to reach 4.
  EXPECT_EQ(PlanBatchCode(Row({"LRP2401", "x", "y", "01"})), "LRP2401             -01  ");
  const std::string longBatch(23, 'B');
  // 23 B's exceed the width of 20 and the 5-character suffix exceeds 4; both pass through whole,
  // giving 29 characters.
  EXPECT_EQ(PlanBatchCode(Row({longBatch, "", "", "12345"})), longBatch + "-12345");
  // A row without the suffix column still gives a well-formed code.
  EXPECT_EQ(PlanBatchCode(Row({"LA1"})), "LA1                 -    ");

  // One chosen row, several rows, nothing chosen.
  EXPECT_EQ(PlanBatchCodes(Row({"A", "", "", "1"})).size(), 1u);
  const auto three = PlanBatchCodes(
      Row({Row({"A", "", "", "1"}), Row({"B", "", "", "2"}), Row({"C", "", "", "3"})}));
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2], "C                   -3   ");
  EXPECT_TRUE(PlanBatchCodes(Variant()).empty());
  // An array expected to hold no elements yields no codes, just as a blank Variant does.
  EXPECT_TRUE(PlanBatchCodes(Variant(VarArray(0, -1))).empty());

  EXPECT_EQ(FirstColumn(Row({Row({"02", "Second"}), Row({"03", "Third"})})), "02");
  EXPECT_EQ(FirstColumn(Row({"01", "First"})), "01");
  EXPECT_EQ(FirstColumn(Variant(VarArray(0, -1))), "");
}

TEST(PlanConditions, SeparatorIsRemovedFromEveryCode) {
  const std::string code = "LRP2401             -01  ";
  // The batch keeps its 20 places; blanks after the suffix are not part of the code.
  EXPECT_EQ(WithoutSeparator(code, kPlanBatchMask), "LRP2401             01");
  // A mask that drops literals itself is read as one that keeps them.
  EXPECT_EQ(WithoutSeparator(code, "aaaaaaaaaaaaaaaaaaaa\\-aaaa;0; "), "LRP2401             01");
  EXPECT_EQ(WithoutSeparator(" A-B-1 ", ""), "AB1");

  // The range begin is a padded code; the empty end stays empty after stripping.
  const Variant range = Row({std::string(1, '\x04'), code, ""});
  const VarArray r = WithoutSeparators(range, kPlanBatchMask).Array();
  EXPECT_EQ(r[1].ToAnsi(), "LRP2401             01");
  EXPECT_EQ(r[2].ToAnsi(), "");

  // List rows: the caption is the code; further columns stay as they are.
  const Variant list = Row({std::string(1, '\x05'), Row({code, "x-y"}), Row({"B-2"})});
  const VarArray l = WithoutSeparators(list, "").Array();
  ASSERT_EQ(l.Length(), 3);
  EXPECT_EQ(l[1].Array()[0].ToAnsi(), "LRP2401             01");
  EXPECT_EQ(l[1].Array()[1].ToAnsi(), "x-y");
  EXPECT_EQ(l[2].Array()[0].ToAnsi(), "B2");
  const Variant empty = Row({std::string(1, '\x05')});
  // A list holding only its marker has nothing after index 0, so the result equals the input.
  EXPECT_EQ(WithoutSeparators(empty, kPlanBatchMask), empty);
}

TEST(PlanConditions, LookupRoutes) {
  struct Case {
    const char* control;
    LookupKind kind;
    const char* table;
    const char* query;
    std::vector<std::string> parameters;
    bool factory;
  };
  // sp03 is the only case with no parameters and the factory flag set. edNoteID stands for any
  // name RouteFor does not know.
  const Case cases[] = {
      {"sp01", LookupKind::PlanBatch, "LRPLA", "08", {"2"}, false},
      {"ed02", LookupKind::Factory, "CMSMB", "01", {""}, false},
      {"sp03", LookupKind::Panel, "CMSMC", "01", {}, true},
      {"sp04", LookupKind::Panel, "INVMB", "01", {""}, false},
      {"sp05", LookupKind::Panel, "PURMA", "01", {""}, false},
      {"sp06", LookupKind::DatePick, "", "", {}, false},
      {"sp07", LookupKind::DatePick, "", "", {}, false},
      {"sp08", LookupKind::Panel, "CMSMK", "01", {"1", "2"}, false},
      {"edNoteID", LookupKind::None, "", "", {}, false},
  };
  for (const Case& c : cases) {
    const LookupRoute r = RouteFor(c.control);
    EXPECT_EQ(r.kind, c.kind) << c.control;
    EXPECT_EQ(r.table, c.table) << c.control;
    EXPECT_EQ(r.query, c.query) << c.control;
    EXPECT_EQ(r.parameters, c.parameters) << c.control;
    EXPECT_EQ(r.factoryParameter, c.factory) << c.control;
  }
}

TEST(PlanConditions, ChoicesAndLayout) {
  // Index 1 is stored as 2, alongside its text.
  EXPECT_EQ(ChoiceValue(1, "B"), Row({2, "B"}));
  EXPECT_EQ(LayoutFor(1), "B");
  EXPECT_EQ(LayoutFor(0), "A");
  EXPECT_EQ(LayoutFor(-1), "A");
  EXPECT_EQ(YesNo(true) + YesNo(false), "YN");
}

}  // namespace
}  // namespace pxq::pxqr07
