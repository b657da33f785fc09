// The user's condition schemes as the scheme list shows them. The server answers the list in
// packets of rows without their memo texts (the control and value lists, which grow with what
// the user keeps), in the database's text order of the names (os::CompareTextOrder): the first
// packet when the list is loaded, each further one when the list is scrolled to its end. So
// opening the dialog reads a packet of names however many schemes the user keeps; a scheme's
// memo texts are fetched by its key when that scheme is opened. The list view shows the rows
// in owner-data mode, so it makes only the rows it shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::dialog {

// Rows the scheme list asks for in one packet. Process-wide; at least 1.
int SchemePacketRecords();
void SetSchemePacketRecords(int count);

class TSchemeList {
 public:
  // The server answers texts wide; the list narrows them in the database's code page.
  explicit TSchemeList(int databaseCodePage = 936) : codePage_(databaseCodePage) {}

  // Converts a name as the database keeps it (bytes of its code page) into the dialog's.
  using FromDatabase = std::function<std::string(const std::string& text)>;
  // Answers the provider's next packet of at most `count` rows ([field descriptions, rows]; a
  // row is an array of values in field order).
  using FetchPacket = std::function<Variant(int count)>;

  // Starts the list afresh with the first packet of `packetRecords` rows. Raises
  // std::runtime_error for a malformed packet or one without a "NCONDITION" field, and is then
  // left empty.
  void Open(FetchPacket fetch, FromDatabase fromDatabase, int packetRecords);
  // The whole list in one packet.
  void Load(Variant packet, const FromDatabase& fromDatabase);
  void Clear();
  // The server has rows the list has not fetched yet.
  bool More() const { return more_; }
  // Fetches the next packet (nothing when there is none); answers the number of rows added. A
  // malformed packet raises std::runtime_error; the rows fetched before stay and no further
  // packet is asked for.
  int FetchMore();

  // The rows fetched so far, in the server's order.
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
  // The same for a scheme by its key, fetched or not.
  static std::optional<std::vector<std::string>> BlobsByKey(
      const Variant& key, const std::vector<std::string_view>& fields, const FetchBlobs& fetch,
      int databaseCodePage);
  // Renames the row and moves it to its place in the server's order. When that place lies
  // beyond the rows fetched so far the row leaves the list (a later packet brings it) and -1 is
  // answered; else its new index. `selected` (a row index before) is moved along with its row
  // (-1 when that row left).
  int Rename(int index, const std::string& caption, const std::string& storedName, int& selected);

 private:
  struct Entry {
    std::string caption;
    std::string storedName;  // the name as the database keeps it, in its code page
    int packet;              // where its values are: packets_[packet], row `row` of its rows
    int row;
  };
  static size_t Row(int index) { return static_cast<size_t>(index); }
  // Checks a packet and adds its rows; answers their number.
  int Append(Variant packet);
  int Column(std::string_view field) const;
  const Variant* Cell(const Entry& entry, int column) const;
  // The stored names of the packet's rows in packet order (empty when a row is not a list).
  std::vector<std::string> StoredNames(const VarArray& list, int column) const;

  int codePage_;
  FetchPacket fetch_;
  FromDatabase fromDatabase_;
  int packetRecords_ = 0;
  bool more_ = false;
  // The last name the server answered, as UTF-8 (the server orders these by
  // os::CompareTextOrder): the rows after it are not fetched yet.
  std::string fetchedUpTo_;
  std::vector<Variant> packets_;
  std::vector<std::string> fields_;  // field names of the packets, in packet order
  std::vector<Entry> rows_;
};

}  // namespace pxq::dialog
