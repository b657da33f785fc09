// The rights answer of a user for a program (table RIGHTS), as the dialogs read it:
//   [0] the user code
//   [1] "ITEM1,ITEM2,ITEM3,LETTERS,ITEM5,ITEM6" (six comma-separated items; LETTERS is a string
//       of right letters: the 7th is the extra flag, the 8th allows amounts)
//   [2] TEXT2, [3] TEXT3, [4] LIMIT_TEXT
//   [5] LIMIT_LIST as a counted array [n, entry 1, ..., entry n]
// A row for the program itself wins over the user's row for every program ("*").
#pragma once

#include <stdexcept>
#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver {

class RightsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// RightsError "用户 <user> 没有程序 <program> 的权限" when the user has no row.
Variant UserRights(Store& store, const std::string& user, const std::string& program);

// What the rights allow a report run: the report at all (the user has a row for the program),
// and its amounts (the 8th right letter "Y").
struct ReportRight {
  bool report = false;
  bool amounts = false;
};
ReportRight ReportRightOf(Store& store, const std::string& user, const std::string& program);

}  // namespace pxq::appserver
