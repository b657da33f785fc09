/*
 * Reads and changes a user's condition schemes in CONSAVE, keyed by creator, program and name.
 * Each change runs as work inside Guarded, where refusals come back as reason texts and StoreError
 * passes through. Inserts, replacements and renames also write NCONDITION_KEY from SchemeKeyValue,
 * so OrderBy and the paging in ListSchemes sort every scheme the same way. Schemes that lack a key
 * get one from FillSchemeKeys before a load or a first page.
 */
#include "appserver/service/schemes.h"

#include "appserver/store/schema.h"

namespace pxq::appserver {

namespace {

// Only space, tab, CR and LF count as blank, so an empty name is blank too.
bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool Exists(Store& store, const std::string& name, const std::string& user,
            const std::string& program) {
  // Called from inside Guarded's work, so the check and the write that follows run in one
  // transaction.
  return !store
              .Query("SELECT 1 FROM CONSAVE WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                     {Variant(user), Variant(program), Variant(name)})
              .empty();
}

// Runs a change in a transaction and turns any error but the store's into its text; a store
// failure is raised, for the caller to log and answer without its detail.
template <class Work>
std::string Guarded(Store& store, Work&& work) {
  try {
    return InTransaction(store, work);
  } catch (const StoreError&) {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  }
}

// The list's order: the text-order key, then the name's bytes for names that differ only in
// case, whatever the database's collation.
std::string OrderBy(const Store& store) {
  return " ORDER BY NCONDITION_KEY, NCONDITION" + std::string(store.ByteOrder());
}

}  // namespace

Rows LoadSchemes(Store& store, const std::string& user, const std::string& program) {
  FillSchemeKeys(store, &user, &program);
  return store.Query(
      "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM CONSAVE "
      "WHERE CREATOR = ? AND PROGRAMME = ?" +
          OrderBy(store),
      {Variant(user), Variant(program)});
}

void ListSchemes(Store& store, const std::string& user, const std::string& program,
                 const std::function<void(const Store::TextRow& row)>& row,
                 const std::string* after, int64_t limit) {
  // A limit of 0 answers no rows without touching the store. A negative limit adds no LIMIT
  // clause.
  if (limit == 0) return;
  // Keys are filled only for a first page. Later pages pass `after` and rely on the keys set then.
  if (!after) FillSchemeKeys(store, &user, &program);
  std::string sql =
      "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE FROM CONSAVE WHERE CREATOR = ? AND "
      "PROGRAMME = ?";
  Params params = {Variant(user), Variant(program)};
  if (after) {
    // The row-value comparison picks rows strictly after `after` in the same (key, name) order
    // that OrderBy sorts by, so consecutive pages neither repeat nor skip a name. The key is
    // spliced in as SQL text, while the name is bound as a parameter.
    sql += " AND (NCONDITION_KEY, NCONDITION" + std::string(store.ByteOrder()) + ") > (" +
           SchemeKeyValue(store, *after) + ", ?)";
    params.emplace_back(*after);
  }
  sql += OrderBy(store);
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
  // Checked before any transaction, so a blank name never reaches the store.
  if (Blank(s.name)) return kSchemeNameEmpty;
  return Guarded(store, [&]() -> std::string {
    const Params key = {Variant(s.user), Variant(s.program), Variant(s.name)};
    const std::string order = SchemeKeyValue(store, s.name);
    // With replace, the row keeps its creator, program and name and gets new lists, date and order
    // key. Without replace, the name is answered as taken.
    if (Exists(store, s.name, s.user, s.program)) {
      if (!replace) return kSchemeExists + s.name;
      store.Execute(
          "UPDATE CONSAVE SET SCONDITION = ?, VCONDITION = ?, CREATE_DATE = ?, "
          "NCONDITION_KEY = " +
              order + " WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
          {Variant(s.controls), Variant(s.values), Variant(s.createDate), key[0], key[1], key[2]});
      return {};
    }
    store.Execute(
        "INSERT INTO CONSAVE (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, "
        "CREATE_DATE, NCONDITION_KEY) VALUES (?, ?, ?, ?, ?, ?, " +
            order + ")",
        {Variant(s.name), Variant(s.user), Variant(s.program), Variant(s.controls),
         Variant(s.values), Variant(s.createDate)});
    return {};
  });
}

std::string DeleteScheme(Store& store, const std::string& name, const std::string& user,
                         const std::string& program) {
  return Guarded(store, [&]() -> std::string {
    // Execute returns 0 affected rows when no such scheme exists, and that count becomes the
    // missing-scheme reason.
    if (store.Execute("DELETE FROM CONSAVE WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                      {Variant(user), Variant(program), Variant(name)}) == 0)
      return kSchemeMissing + name;
    return {};
  });
}

std::string RenameScheme(Store& store, const std::string& oldName, const std::string& newName,
                         const std::string& user, const std::string& program) {
  if (Blank(newName)) return kSchemeNameEmpty;
  // Renaming to the same name answers success at once, without checking that the scheme exists.
  if (oldName == newName) return {};
  return Guarded(store, [&]() -> std::string {
    // The target name is checked first, so a rename onto an existing name is refused before the
    // old name is looked up. An UPDATE of zero rows means the old name was absent.
    if (Exists(store, newName, user, program)) return kSchemeExists + newName;
    if (store.Execute("UPDATE CONSAVE SET NCONDITION = ?, NCONDITION_KEY = " +
                          SchemeKeyValue(store, newName) +
                          " WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                      {Variant(newName), Variant(user), Variant(program), Variant(oldName)}) == 0)
      return kSchemeMissing + oldName;
    return {};
  });
}

}  // namespace pxq::appserver
