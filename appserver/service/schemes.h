// Condition schemes (table CONSAVE): one user's named sets of a program's condition values.
// Every operation answers an empty text on success and the reason otherwise; nothing raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver {

struct Scheme {
  std::string name, user, program, controls, values, createDate;
};

// The user's schemes of a program, ordered by name: NCONDITION, CREATOR, PROGRAMME,
// SCONDITION, VCONDITION, CREATE_DATE.
Rows LoadSchemes(Store& store, const std::string& user, const std::string& program);
// The list of the user's schemes without their control and value lists (long texts a list
// does not show), handed to `row` as texts: NCONDITION, CREATOR, PROGRAMME, CREATE_DATE. The
// order is the scheme key's (NCONDITION, CREATOR, PROGRAMME), by the bytes of the stored
// (UTF-8) name whatever the database's collation, so a list read a packet at a time is one
// order: with `after` only the names after it, with `limit` >= 0 at most that many rows.
void ListSchemes(Store& store, const std::string& user, const std::string& program,
                 const std::function<void(const Store::TextRow& row)>& row,
                 const std::string* after = nullptr, int64_t limit = -1);
// One scheme's control and value lists (SCONDITION, VCONDITION) by its key; false when there is
// no such scheme.
bool SchemeLists(Store& store, const std::string& name, const std::string& user,
                 const std::string& program,
                 const std::function<void(const Store::TextRow& row)>& row);
// Stores a scheme. Without `replace` an existing name is refused ("方案名称已经存在: <name>");
// with it the scheme is overwritten. An empty (blank) name is refused.
std::string InsertScheme(Store& store, const Scheme& scheme, bool replace);
std::string DeleteScheme(Store& store, const std::string& name, const std::string& user,
                         const std::string& program);
// Renames a scheme; refused onto an existing name and for a scheme that is not there.
std::string RenameScheme(Store& store, const std::string& oldName, const std::string& newName,
                         const std::string& user, const std::string& program);

// The error texts.
inline constexpr char kSchemeExists[] = "方案名称已经存在: ";
inline constexpr char kSchemeMissing[] = "方案不存在: ";
inline constexpr char kSchemeNameEmpty[] = "方案名不可空白";

}  // namespace pxq::appserver
