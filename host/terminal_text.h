// Texts from the store, the catalogue and plug-ins shown on a terminal. Control characters
// never reach the terminal as such, so a stored text cannot move the cursor, change the
// window's title, reorder what is shown or hide lines: C0 controls, DEL and bytes that are no
// UTF-8 become "\xNN"; C1 controls and the bidirectional overrides become "\uNNNN".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pxq::host {

// The text on one line, everything escaped.
std::string TerminalText(std::string_view utf8);
// The same, keeping the line ends "\n" of a text of several lines.
std::string TerminalLines(std::string_view utf8);
// The value as indented JSON whose strings carry no raw control character (bytes that are no
// UTF-8 become U+FFFD).
std::string TerminalJson(const nlohmann::json& value);
// Lines of cells (already escaped) as columns two spaces apart, each as wide as its widest cell
// counted in characters, so that Chinese texts keep the columns.
std::string TerminalTable(const std::vector<std::vector<std::string>>& lines);

}  // namespace pxq::host
