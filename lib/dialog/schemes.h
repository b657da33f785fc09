// The user's condition schemes as the scheme list shows them. The server answers the list with
// one data packet of every scheme without its memo texts (the control and value lists, which
// grow with what the user keeps); opening the dialog reads only the names from it (a user may
// keep thousands of schemes), and a scheme's memo texts are fetched by its key when that scheme
// is opened. The list view shows the rows in owner-data mode, so it makes only the rows it
// shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::dialog {

class TSchemeList {
 public:
  // Converts a name as the database keeps it into the dialog's code page.
  using FromDatabase = std::function<std::string(const std::string& text)>;

  // Takes the provider's packet ([field descriptions, rows]; a row is an array of values in
  // field order). Raises std::runtime_error for a malformed packet or one without a
  // "NCONDITION" field, and is then left empty.
  void Load(Variant packet, const FromDatabase& fromDatabase);
  void Clear();

  // Rows in the list's order: by name without regard to ASCII case, then by the stored name.
  int Count() const { return static_cast<int>(rows_.size()); }
  const std::string& Caption(int index) const { return rows_.at(Row(index)).caption; }
  // The text of `field` of the row (empty when the packet has no such field or value).
  std::string Text(int index, std::string_view field) const;
  // The row with this caption other than `except`, or -1.
  int FindCaption(std::string_view caption, int except = -1) const;
  // The row whose stored name, user and program are these (as the scheme index matches), or -1.
  int FindKey(const std::string& storedName, const std::string& user,
              const std::string& program) const;
  // The texts of `fields` of the row: from the list's packet when it carries those fields (a
  // server that sends every text at once), else from the packet `fetch` answers for the row's
  // key [stored name, user, program] (its first row). Empty when the fetched packet has no row
  // (the scheme is gone); raises std::runtime_error for a malformed packet.
  using FetchBlobs = std::function<Variant(const Variant& key)>;
  std::optional<std::vector<std::string>> Blobs(int index,
                                                const std::vector<std::string_view>& fields,
                                                const FetchBlobs& fetch) const;
  // Renames the row and moves it to its place; answers its new index. `selected` (a row index
  // before) is moved along with its row.
  int Rename(int index, const std::string& caption, const std::string& storedName, int& selected);

 private:
  struct Entry {
    std::string caption;
    std::string key;         // the caption in upper-case ASCII, the first sort key
    std::string storedName;  // the name as the database keeps it, the second
    int packetRow;
  };
  static size_t Row(int index) { return static_cast<size_t>(index); }
  int Column(std::string_view field) const;
  const Variant* Cell(int packetRow, int column) const;
  // The stored names of the packet's rows in packet order (empty when a row is not a list).
  std::vector<std::string> StoredNames(const VarArray& list, int column) const;
  void Sort();

  Variant packet_;
  std::vector<std::string> fields_;  // field names of the packet, in packet order
  std::vector<Entry> rows_;
};

}  // namespace pxq::dialog
