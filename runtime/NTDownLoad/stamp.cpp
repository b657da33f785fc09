/*
 * Reads update stamps as local times and compares them with a file's modification time. ParseStamp
 * splits the text into digit groups, checks each group against its range and lets mktime build the
 * time_t. CompareWithStamp decides between missing file, blank stamp, unreadable stamp and the
 * time comparison.
 */
#include "runtime/NTDownLoad/stamp.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

namespace pxq::ntdownload {

std::optional<time_t> ParseStamp(std::string_view text) {
  std::vector<std::string> groups;
  // Every run of digits becomes one group, and any other character only separates groups, so
  // "2024/5/2" and "2024-05-02" read the same.
  for (size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    groups.emplace_back(text.substr(i, end - i));
    i = end;
  }
  if (groups.empty()) return std::nullopt;
  // "20240501095959" has 14 digits and becomes 2024, 05, 01, 09, 59, 59. Lengths other than 8, 12
  // or 14 are refused.
  if (groups.size() == 1) {  // compact form
    const std::string digits = groups[0];
    if (digits.size() != 8 && digits.size() != 12 && digits.size() != 14) return std::nullopt;
    groups = {digits.substr(0, 4), digits.substr(4, 2), digits.substr(6, 2)};
    for (size_t at = 8; at < digits.size(); at += 2) groups.push_back(digits.substr(at, 2));
  }
  if (groups.size() < 3) return std::nullopt;
  int parts[6] = {0, 0, 0, 0, 0, 0};
  const int low[6] = {1601, 1, 1, 0, 0, 0};
  const int high[6] = {9999, 12, 31, 23, 59, 59};
  // Only the first six groups are read, so the "500" in "...10:00:00.500" is ignored. Hour, minute
  // and second stay 0 when absent.
  for (size_t i = 0; i < 6 && i < groups.size(); ++i) {
    // More than four digits fails every range, and refusing it here also keeps std::stoi within
    // int.
    if (groups[i].size() > 4) return std::nullopt;
    parts[i] = std::stoi(groups[i]);
    if (parts[i] < low[i] || parts[i] > high[i]) return std::nullopt;
  }
  std::tm local{};
  local.tm_year = parts[0] - 1900;
  local.tm_mon = parts[1] - 1;
  local.tm_mday = parts[2];
  local.tm_hour = parts[3];
  local.tm_min = parts[4];
  local.tm_sec = parts[5];
  local.tm_isdst = -1;
  // mktime normalizes its argument. 2024-02-31 becomes 2 March, so the day of the copy (2) no
  // longer matches 31 and the stamp is refused.
  std::tm copy = local;
  time_t time = std::mktime(&copy);
  if (time == static_cast<time_t>(-1) || copy.tm_mday != parts[2]) return std::nullopt;  // 31 Feb
  return time;
}

std::optional<time_t> ModificationTime(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  // Only whole seconds are kept, which is why comparisons are to the second.
  return info.st_mtim.tv_sec;
}

Comparison CompareWithStamp(std::string_view stamp, const std::filesystem::path& file) {
  std::optional<time_t> local = ModificationTime(file);
  if (!local) return kOutdated;
  bool blank = true;
  // An empty stamp also counts as blank, because the loop never clears `blank`.
  for (char c : stamp) blank = blank && std::isspace(static_cast<unsigned char>(c));
  if (blank) return kCurrent;
  std::optional<time_t> wanted = ParseStamp(stamp);
  if (!wanted) return kUnreadableStamp;
  return *local < *wanted ? kOutdated : kCurrent;
}

}  // namespace pxq::ntdownload
