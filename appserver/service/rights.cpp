/*
 * Looks up a user's RIGHTS row for a program and answers it in two shapes: ReportRightOf reduces
 * it to two flags, and UserRights builds the nested array the dialogs read. Both go through
 * RightsRows and use only its first row, so a program's own row takes precedence over the '*' row.
 */
#include "appserver/service/rights.h"

#include "appserver/service/texts.h"

namespace pxq::appserver {

namespace {

// The user's rows for the program, its own row first.
Rows RightsRows(Store& store, const std::string& user, const std::string& program) {
  return store.Query(
      "SELECT ITEM1, ITEM2, ITEM3, LETTERS, ITEM5, ITEM6, TEXT2, TEXT3, LIMIT_TEXT, LIMIT_LIST, "
      "PROGRAM FROM RIGHTS WHERE USER_ID = ? AND (PROGRAM = ? OR PROGRAM = '*') "
      "ORDER BY CASE WHEN PROGRAM = '*' THEN 1 ELSE 0 END",
      {Variant(user), Variant(program)});
}

}  // namespace

ReportRight ReportRightOf(Store& store, const std::string& user, const std::string& program) {
  const Rows rows = RightsRows(store, user, program);
  if (rows.empty()) return {};
  const std::string letters = Text(rows.front()[3]);
  // Index 7 is the 8th letter. A letters text shorter than 8, such as "YYYY", gives a report
  // without amounts.
  return {true, letters.size() >= 8 && letters[7] == 'Y'};
}

Variant UserRights(Store& store, const std::string& user, const std::string& program) {
  const Rows rows = RightsRows(store, user, program);
  if (rows.empty()) throw RightsError("用户 " + user + " 没有程序 " + program + " 的权限");
  const Row& r = rows.front();
  std::string items;
  for (int i = 0; i < 6; ++i) items += (i ? "," : "") + Text(r[static_cast<size_t>(i)]);
  // Slot 0 holds the count, which is written once splitting is done. Empty pieces are skipped, so
  // "A;;B;" gives [2, "A", "B"].
  std::vector<Variant> limits = {Variant(0)};
  const std::string list = Text(r[9]);
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    if (end > pos) limits.push_back(OutText(list.substr(pos, end - pos)));
    pos = end + 1;
  }
  limits[0] = Variant(static_cast<int>(limits.size() - 1));
  return Variant(
      VarArray::Of({OutText(user), OutText(items), OutText(Text(r[6])), OutText(Text(r[7])),
                    OutText(Text(r[8])), Variant(VarArray::Of(std::move(limits)))}));
}

}  // namespace pxq::appserver
