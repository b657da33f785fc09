// Modification stamps of program files: the text the host gives for the newest version
// ("2024-05-01 10:00", "2024/5/1 10:00:00", "20240501100000", ...) read as local time, and the
// comparison with a local file.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

namespace pxq::ntdownload {

// Year, month and day, then optionally hour, minute and second, as groups of digits split by
// any other characters, or one group of 8, 12 or 14 digits (YYYYMMDD[hhnn[ss]]). Fractions of
// a second are ignored. nullopt when the text is not such a date and time.
std::optional<time_t> ParseStamp(std::string_view text);

enum Comparison { kCurrent = 0, kOutdated = 1, kUnreadableStamp = 2 };

// kCurrent when the file's modification time is not older than the stamp (to the second),
// kOutdated when it is older or the file is missing, kUnreadableStamp for a stamp that is
// neither empty nor readable. An empty stamp says nothing newer is known: kCurrent for an
// existing file.
Comparison CompareWithStamp(std::string_view stamp, const std::filesystem::path& file);

// The file's modification time; nullopt when it does not exist.
std::optional<time_t> ModificationTime(const std::filesystem::path& file);

}  // namespace pxq::ntdownload
