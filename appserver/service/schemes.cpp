#include "appserver/service/schemes.h"

namespace pxq::appserver {

namespace {

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool Exists(Store& store, const std::string& name, const std::string& user,
            const std::string& program) {
  return !store
              .Query("SELECT 1 FROM CONSAVE WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                     {Variant(user), Variant(program), Variant(name)})
              .empty();
}

// Runs a change in a transaction and turns any error into its text.
template <class Work>
std::string Guarded(Store& store, Work&& work) {
  try {
    return InTransaction(store, work);
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

constexpr const char* kLoadSchemes =
    "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM CONSAVE "
    "WHERE CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION";

Rows LoadSchemes(Store& store, const std::string& user, const std::string& program) {
  return store.Query(kLoadSchemes, {Variant(user), Variant(program)});
}

void ListSchemes(Store& store, const std::string& user, const std::string& program,
                 const std::function<void(const Store::TextRow& row)>& row,
                 const std::string* after, int64_t limit) {
  if (limit == 0) return;
  const std::string name = "NCONDITION" + std::string(store.ByteOrder());
  std::string sql =
      "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE FROM CONSAVE WHERE CREATOR = ? AND "
      "PROGRAMME = ?";
  Params params = {Variant(user), Variant(program)};
  if (after) {
    sql += " AND " + name + " > ?";
    params.emplace_back(*after);
  }
  sql += " ORDER BY " + name;
  if (limit > 0) sql += " LIMIT " + std::to_string(limit);
  store.QueryTexts(sql, params, row);
}

bool SchemeLists(Store& store, const std::string& name, const std::string& user,
                 const std::string& program,
                 const std::function<void(const Store::TextRow& row)>& row) {
  bool found = false;
  store.QueryTexts(
      "SELECT SCONDITION, VCONDITION FROM CONSAVE WHERE CREATOR = ? AND PROGRAMME = ? AND "
      "NCONDITION = ?",
      {Variant(user), Variant(program), Variant(name)}, [&](const Store::TextRow& r) {
        found = true;
        row(r);
      });
  return found;
}

std::string InsertScheme(Store& store, const Scheme& s, bool replace) {
  if (Blank(s.name)) return kSchemeNameEmpty;
  return Guarded(store, [&]() -> std::string {
    const Params key = {Variant(s.user), Variant(s.program), Variant(s.name)};
    if (Exists(store, s.name, s.user, s.program)) {
      if (!replace) return kSchemeExists + s.name;
      store.Execute(
          "UPDATE CONSAVE SET SCONDITION = ?, VCONDITION = ?, CREATE_DATE = ? WHERE CREATOR = ? "
          "AND PROGRAMME = ? AND NCONDITION = ?",
          {Variant(s.controls), Variant(s.values), Variant(s.createDate), key[0], key[1], key[2]});
      return {};
    }
    store.Execute(
        "INSERT INTO CONSAVE (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, "
        "CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?)",
        {Variant(s.name), Variant(s.user), Variant(s.program), Variant(s.controls),
         Variant(s.values), Variant(s.createDate)});
    return {};
  });
}

std::string DeleteScheme(Store& store, const std::string& name, const std::string& user,
                         const std::string& program) {
  return Guarded(store, [&]() -> std::string {
    if (store.Execute("DELETE FROM CONSAVE WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                      {Variant(user), Variant(program), Variant(name)}) == 0)
      return kSchemeMissing + name;
    return {};
  });
}

std::string RenameScheme(Store& store, const std::string& oldName, const std::string& newName,
                         const std::string& user, const std::string& program) {
  if (Blank(newName)) return kSchemeNameEmpty;
  if (oldName == newName) return {};
  return Guarded(store, [&]() -> std::string {
    if (Exists(store, newName, user, program)) return kSchemeExists + newName;
    if (store.Execute("UPDATE CONSAVE SET NCONDITION = ? WHERE CREATOR = ? AND PROGRAMME = ? AND "
                      "NCONDITION = ?",
                      {Variant(newName), Variant(user), Variant(program), Variant(oldName)}) == 0)
      return kSchemeMissing + oldName;
    return {};
  });
}

}  // namespace pxq::appserver
