/*
 * Reads INI-style profile text into memory once and answers lookups from the parsed copy. The
 * constructor and FromText fill the sections through Parse. The read methods find a section and
 * then a key by case-insensitive comparison, and the first match is used. ReadInteger reads the
 * text with ReadString and converts it with ParseInt32, which other code can also call directly.
 */
#include "platform/os/profile.h"

#include <fstream>
#include <iterator>

#include "platform/os/numbers.h"
#include "platform/os/registry.h"
#include "platform/os/text.h"

namespace pxq::os {
namespace {

std::string CleanValue(std::string_view raw) {
  // Surrounding blanks are trimmed first, then one matching pair of outer quotes is removed: ' "a
  // b" ' gives a b, while a lone or mismatched quote stays.
  std::string value = Trim(raw);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto scanned = ScanInteger(text);
  if (!scanned) return false;
  // Hexadecimal texts may spell the full 32-bit pattern; decimal ones must fit the range.
  if (scanned->hex ? !FitsHexPattern(*scanned) : scanned->magnitude > 2147483648ull) return false;
  // IntegerValue cannot return nullopt here, because the magnitude is at most 2^32.
  const int64_t v = *IntegerValue(*scanned);
  if (!scanned->hex && v > INT32_MAX) return false;
  // Casting through uint32_t keeps the low 32 bits, so hexadecimal results such as 1 for
  // "-$FFFFFFFF" or INT32_MIN for "-$80000000" land in range.
  value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

ProfileFile::ProfileFile(const std::filesystem::path& file) {
  std::filesystem::path actual = file;
  std::error_code ec;
  if (!std::filesystem::exists(actual, ec)) {
    // A missing file is looked up again in its folder, "." when the name has none, by
    // FindEntryIgnoringCase; if that finds nothing, the profile stays empty and loaded_ stays
    // false.
    auto other = FindEntryIgnoringCase(file.parent_path().empty() ? "." : file.parent_path(),
                                       file.filename().string());
    if (!other) return;
    actual = *other;
  }
  // Binary mode keeps "\r" bytes, which Parse treats as line ends itself.
  std::ifstream in(actual, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parse(text);
  loaded_ = true;
}

ProfileFile ProfileFile::FromText(std::string_view text) {
  ProfileFile profile;
  profile.Parse(text);
  profile.loaded_ = true;
  return profile;
}

void ProfileFile::Parse(std::string_view text) {
  // A leading UTF-8 byte-order mark is dropped so a header on the first line is still recognised.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  size_t pos = 0;
  // The <= reads a last line that has no newline; after that line pos passes the end. A CRLF pair
  // yields an empty line between \r and \n, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without "]" takes the rest of the line as its name.
      std::string name =
          Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // A repeated section name adds a second section, but Find returns the first, so the later
      // entries are never read.
      sections_.push_back({name, {}});
      current = &sections_.back();
      continue;
    }
    // Entries before any section header are dropped.
    if (!current) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    current->entries.emplace_back(key, CleanValue(line.substr(eq + 1)));
  }
}

const ProfileFile::Section* ProfileFile::Find(std::string_view section) const {
  for (const auto& s : sections_)
    if (EqualsIgnoreCase(s.name, section)) return &s;
  return nullptr;
}

bool ProfileFile::SectionExists(std::string_view section) const { return Find(section); }

bool ProfileFile::KeyExists(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return false;
  for (const auto& [k, v] : s->entries)
    if (EqualsIgnoreCase(k, key)) return true;
  return false;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  if (const Section* s = Find(section)) {
    for (const auto& [k, v] : s->entries)
      if (EqualsIgnoreCase(k, key)) return v;
  }
  return std::string(defaultValue);
}

int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) const {
  int32_t value = 0;
  return ParseInt32(ReadString(section, key, ""), value) ? value : defaultValue;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::ReadSectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (const Section* s = Find(section)) {
    for (const auto& entry : s->entries)
      out.emplace_back(entry.first, ReadString(section, entry.first, ""));
  }
  return out;
}

}  // namespace pxq::os
