/*
 * Checks that rows added in a batch end up exactly like rows added one at a time, over every
 * combination of row-order rules. A second test covers nested batches, row Data, an unbalanced
 * EndUpdate and ClearRows inside a batch. Rows and Widths read back a list's texts and column
 * widths for comparison. RandomRows draws its input from a seeded generator, so every run sees the
 * same rows.
 */
#include "lib/controls/kip_list_view.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/vcl/form.h"
#include "platform/vcl/headless_test.h"

namespace pxq::controls {
namespace {

using Table = std::vector<std::vector<std::string>>;

Table Rows(const TKipListView& list) {
  Table rows;
  for (int i = 0; i < list.Items()->Count(); ++i) {
    const vcl::TListItem* item = list.Items()->Item(i);
    std::vector<std::string> row{item->Caption()};
    // Sub-items are read as stored, so padding shows as empty strings in the table.
    for (int s = 0; s < item->SubItems()->Count(); ++s) row.push_back(item->SubItems()->Strings(s));
    rows.push_back(row);
  }
  return rows;
}

std::vector<int> Widths(const TKipListView& list) {
  std::vector<int> widths;
  for (int c = 0; c < list.Columns()->Count(); ++c)
    widths.push_back(list.Columns()->Items(c)->Width());
  return widths;
}

// Rows drawn from a few captions in both letter cases, with 0 to 3 sub-items, so that
// repeats, case variants and ties in every column are frequent.
Table RandomRows(std::mt19937& rng, int n) {
  const std::vector<std::string> words{"a", "A", "b", "B", "ab", "AB", "c", ""};
  Table rows;
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> row{words[rng() % words.size()]};
    const int subs = static_cast<int>(rng() % 4);
    // Sub-items use only the first four words, which makes ties in columns 1 and 2 common.
    for (int s = 0; s < subs; ++s) row.push_back(words[rng() % 4]);
    rows.push_back(row);
  }
  return rows;
}

TEST(KipListViewBatchTest, BatchEqualsAddingRowsOneByOne) {
  vcl::testing::HeadlessApp app;
  // A fixed seed makes a failing configuration repeat.
  std::mt19937 rng(20240611);
  int configurations = 0;
  for (bool sorted : {false, true}) {
    for (int column : {0, 1, 2}) {
      for (bool ascending : {true, false}) {
        for (TCheckDuplicate dup : {cd_None, cd_CheckCase, cd_CaseInsensitive}) {
          for (int existing : {0, 7}) {
            const TRowOrder order{sorted, column, ascending, dup};
            const Table before = RandomRows(rng, existing);
            const Table added = RandomRows(rng, 60);
            TKipListView single(nullptr), batch(nullptr);
            // Rows already there, in any order and with repeats, as other code may leave them.
            for (TKipListView* list : {&single, &batch}) {
              for (const auto& row : before) {
                vcl::TListItem* item = list->Items()->Add();
                item->SetCaption(row[0]);
                // These rows go straight into Items(), bypassing AddRow, so they are neither
                // padded nor deduplicated.
                for (size_t s = 1; s < row.size(); ++s) item->SubItems()->Add(row[s]);
              }
              // Setting the order after filling sorts these rows when sorting is on, the same way
              // on both lists.
              list->SetRowOrder(order);
            }
            // Each row is copied into AddRow because the loop variable is const.
            for (const auto& row : added) single.AddRow(row);
            batch.BeginUpdate();
            for (const auto& row : added) EXPECT_TRUE(batch.AddRow(row));
            batch.EndUpdate();
            const std::string where = "sorted " + std::to_string(sorted) + " column " +
                                      std::to_string(column) + " ascending " +
                                      std::to_string(ascending) + " dup " + std::to_string(dup) +
                                      " existing " + std::to_string(existing);
            EXPECT_EQ(Rows(batch), Rows(single)) << where;
            EXPECT_EQ(Widths(batch), Widths(single)) << where;
            ++configurations;
          }
        }
      }
    }
  }
  // 2 × 3 × 2 × 3 × 2 loops give 72.
  EXPECT_EQ(configurations, 72);
}

TEST(KipListViewBatchTest, BatchKeepsRowDataAndNestedBatchesApplyOnce) {
  vcl::testing::HeadlessApp app;
  TKipListView list(nullptr);
  list.SetRowOrder({true, 0, true, cd_CheckCase});
  list.AddRow({"m"});
  int marker = 0;
  list.Items()->Item(0)->SetData(&marker);
  list.BeginUpdate();
  list.BeginUpdate();
  list.AddRow({"z"});
  list.AddRow({"a"});
  // The inner EndUpdate only lowers the depth.
  list.EndUpdate();
  EXPECT_EQ(Rows(list), (Table{{"m"}})) << "still collecting";
  // This "m" repeats the existing row; cd_CheckCase drops one of the two.
  list.AddRow({"m"});
  list.EndUpdate();
  EXPECT_EQ(Rows(list), (Table{{"a"}, {"m"}, {"z"}}));
  // The row kept is the existing "m", and its Data survives the batch's sort by position.
  EXPECT_EQ(list.Items()->Item(1)->Data(), &marker);
  list.EndUpdate();  // unbalanced: ignored
  list.BeginUpdate();
  list.AddRow({"q"});
  // ClearRows drops the staged "q" and the three rows already shown.
  list.ClearRows();
  list.AddRow({"r"});
  list.EndUpdate();
  EXPECT_EQ(Rows(list), (Table{{"r"}}));
}

}  // namespace
}  // namespace pxq::controls
