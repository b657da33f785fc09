// Condition schemes (table CONSAVE): one user's named sets of a program's condition values.
// Every operation answers an empty text on success and the reason otherwise; only a store
// failure raises (StoreError).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver {

struct Scheme {
  std::string name, user, program, controls, values, createDate;
};

// The user's schemes of a program, in the list's order: NCONDITION, CREATOR, PROGRAMME,
// SCONDITION, VCONDITION, CREATE_DATE.
Rows LoadSchemes(Store& store, const std::string& user, const std::string& program);
// The list of the user's schemes without their control and value lists (long texts a list
// does not show), handed to `row` as texts: NCONDITION, CREATOR, PROGRAMME, CREATE_DATE. The
// order is the database's text order of the names (os::CompareTextOrder: the key column
// NCONDITION_KEY, then the name's bytes for names that differ only in case), the same on either
// engine, so a list read a packet at a time is one order: with `after` only the names after it,
// with `limit` >= 0 at most that many rows. Schemes without a key (written by other programs'
// SQL) get theirs when a list starts.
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
