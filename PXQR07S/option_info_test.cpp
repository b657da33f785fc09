/*
 * Checks ReadOptionInfo against test::DefaultInfo, a 1-based array that the first test reads
 * without refusal. Each test changes single entries by their entry number and checks the
 * conditions read or the refusal reported. SplitBatchCode is checked on batch codes built with
 * test::Batch.
 */
#include "PXQR07S/option_info.h"

#include <gtest/gtest.h>

#include <functional>

#include "PXQR07S/test_options.h"

namespace pxq::pxqr07s {
namespace {

using namespace test;
using Kind = OptionError::Kind;

TEST(OptionInfo, ReadsEveryCondition) {
  VarArray a = DefaultInfo();
  // The first code carries a suffix and the second does not; both must survive the list reading
  // for SplitBatchCode to split.
  a[1] = List({Batch("LRP2401", "01").c_str(), "LRP2402"});
  // A wide text with a trailing space checks both the UTF-8 conversion and the trimming of the
  // factory.
  a[2] = u"F01 ";
  a[4] = Range("ITEM-1", "");
  a[6] = Range("20240101", "20240131");
  // The lock number comes as text here and the sort number as an integer, so both forms Choice
  // accepts are covered.
  a[9] = VarArrayOf({"2", u"未锁定"});
  a[10] = VarArrayOf({2, u"按采购日"});
  a[11] = "Y";
  a[15] = Block(true, u"页脚一");
  // 5 is the highest date type Choice accepts.
  a[16] = VarArrayOf({5, u"民国年 YYYMMDD"});
  ReportConditions c;
  // An OptionError converts to true only on a refusal, so ASSERT_FALSE means the info was
  // accepted.
  ASSERT_FALSE(ReadOptionInfo(Variant(a), c));
  ASSERT_EQ(c.batches.mode, CodeSelection::Mode::List);
  ASSERT_EQ(c.batches.codes.size(), 2u);
  BatchCode b = SplitBatchCode(c.batches.codes[0]);
  EXPECT_EQ(b.batch, "LRP2401");
  EXPECT_EQ(b.suffix, "01");
  EXPECT_FALSE(SplitBatchCode(c.batches.codes[1]).hasSuffix);
  EXPECT_EQ(c.factory, "F01");
  EXPECT_EQ(c.items.mode, CodeSelection::Mode::Range);
  EXPECT_EQ(c.items.begin, "ITEM-1");
  // Entry 3 is left as DefaultInfo has it and must read as All.
  EXPECT_EQ(c.warehouses.mode, CodeSelection::Mode::All);
  EXPECT_EQ(c.delivery.final, "20240131");
  EXPECT_EQ(c.lock, LockState::NotLocked);
  EXPECT_EQ(c.sort, SortOrder::ByPurchaseDate);
  EXPECT_TRUE(c.amounts);
  EXPECT_FALSE(c.pageBreak);
  EXPECT_TRUE(c.note.everyPage);
  EXPECT_EQ(c.note.lines[0], "页脚一");
  EXPECT_EQ(c.dateType, 5);
  // The print date comes unchanged from DefaultInfo's entry 17.
  EXPECT_EQ(c.printDate, "20240501");
}

// A list without rows, and arrays with other low bounds, are read like the dialog's own.
TEST(OptionInfo, EmptyListAndOtherBounds) {
  VarArray a = DefaultInfo();
  // Only the list mark, with no rows, must read as All, not as an empty List.
  a[3] = VarArrayOf({"\x05"});
  // The same contents at bounds 0..16 must read alike, since entries are found from the array's
  // low bound.
  VarArray shifted(0, kOptionCount - 1);
  for (int i = 0; i < kOptionCount; ++i) shifted[i] = a[i + 1];
  ReportConditions c;
  ASSERT_FALSE(ReadOptionInfo(Variant(shifted), c));
  EXPECT_EQ(c.warehouses.mode, CodeSelection::Mode::All);
}

// Each case changes one entry of a fresh DefaultInfo; both the kind and the 1-based entry number
// of the refusal must match.
TEST(OptionInfo, RefusesMalformedInfoWithTheEntry) {
  struct Case {
    const char* name;
    std::function<void(VarArray&)> change;
    Kind kind;
    int entry;
  } cases[] = {
      {"short", [](VarArray& a) { a.Redim(16); }, Kind::MissingEntries, 0},
      {"panel not an array", [](VarArray& a) { a[3] = 7; }, Kind::WrongKind, 3},
      {"unknown mode",
       [](VarArray& a) {
         // "x" is neither mode mark, so Mode refuses it before the bounds are looked at.
         a[4] = VarArrayOf({"x", "", ""});
       },
       Kind::BadValue, 4},
      {"range without final",
       [](VarArray& a) {
         // The range mark needs three elements; two are MissingEntries.
         a[5] = VarArrayOf({"\x04", "S1"});
       },
       Kind::MissingEntries, 5},
      {"reversed codes", [](VarArray& a) { a[8] = Range("P09", "P01"); }, Kind::Reversed, 8},
      {"reversed dates", [](VarArray& a) { a[7] = Range("20240301", "20240201"); }, Kind::Reversed,
       7},
      {"not a date", [](VarArray& a) { a[6] = Range("20240230", ""); }, Kind::BadDate, 6},
      {"date as list", [](VarArray& a) { a[6] = List({"20240101"}); }, Kind::BadValue, 6},
      {"lock out of range",
       [](VarArray& a) {
         // The lock choice allows 1..3.
         a[9] = VarArrayOf({4, "x"});
       },
       Kind::BadValue, 9},
      {"sort of wrong kind",
       [](VarArray& a) {
         // A double is neither integer nor text, so Choice refuses its kind.
         a[10] = VarArrayOf({1.5, "x"});
       },
       Kind::WrongKind, 10},
      {"flag not Y or N", [](VarArray& a) { a[11] = "y"; }, Kind::BadValue, 11},
      {"block too short",
       [](VarArray& a) {
         // Two elements are fewer than the six a block needs.
         a[15] = VarArrayOf({"c", true});
       },
       Kind::MissingEntries, 15},
      {"every page not Boolean",
       [](VarArray& a) {
         // Entry 14 is the first base entry of a 17-entry array; text "Y" is no Boolean or integer
         // there.
         a[14] = VarArrayOf({"c", "Y", "", "", "", ""});
       },
       Kind::WrongKind, 14},
      {"date type 6",
       [](VarArray& a) {
         // The date type allows 1..5.
         a[16] = VarArrayOf({6, "x"});
       },
       Kind::BadValue, 16},
      {"print date", [](VarArray& a) { a[17] = "2024051"; }, Kind::BadDate, 17},
      {"list row of wrong kind",
       [](VarArray& a) {
         // A row array whose code is an integer fails through Text.
         a[3] = VarArrayOf({"\x05", VarArrayOf({1})});
       },
       Kind::WrongKind, 3},
  };
  for (const Case& c : cases) {
    VarArray a = DefaultInfo();
    c.change(a);
    ReportConditions out;
    OptionError e = ReadOptionInfo(Variant(a), out);
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.entry, c.entry) << c.name;
  }
  ReportConditions out;
  EXPECT_EQ(ReadOptionInfo(Variant("text"), out).kind, Kind::NotAnArray);
  // A two-dimensional array is refused like a non-array.
  EXPECT_EQ(ReadOptionInfo(Variant(VarArray(1, 17, 1, 2)), out).kind, Kind::NotAnArray);
}

}  // namespace
}  // namespace pxq::pxqr07s
