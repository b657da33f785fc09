// The job queue window's own texts: an identifier of its language file section
// (TfrmQueueManagerC) and the system's own text written in the code. A `Texts` function gives
// the text of the interface language; "%1".."%9" in a text stand for its arguments (Fill).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pxq::queue {

inline constexpr char kFormClass[] = "TfrmQueueManagerC";

// (identifier, default in UTF-8) -> the text to show.
using Texts = std::function<std::string(std::string_view id, std::string_view defaultUtf8)>;

// A text of the data (ANSI) as the interface shows it.
using DataTexts = std::function<std::string(std::string_view text)>;

// The defaults as system texts (GB2312), as a form shows them before its conversion.
Texts SystemTexts();

// The text with "%1".."%9" replaced by the arguments in order; other "%" are kept.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace pxq::queue
