// Code pages: the system ANSI code page and conversions between wide (UTF-16) texts and
// narrow texts (bytes of a code page), done with iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pxq::os {

// The system ANSI code page. 936 unless set by SetAnsiCodePage or the environment variable
// PXQ_ANSI_CODEPAGE (read once, at first use).
int AnsiCodePage();
void SetAnsiCodePage(int codePage);

// The iconv name of a Windows code page ("CP936", "CP950", ...), or empty when unknown.
std::string IconvName(int codePage);
bool IsKnownCodePage(int codePage);

// Converts bytes of a code page to UTF-16. Invalid or truncated sequences become U+FFFD, so the
// result is always complete text. nullopt only when the code page is unknown.
std::optional<std::u16string> MultiByteToWide(int codePage, std::string_view bytes);

// Converts UTF-16 to bytes of a code page. Characters the code page lacks become '?', never a
// partial byte sequence. nullopt only when the code page is unknown.
std::optional<std::string> WideToMultiByte(int codePage, std::u16string_view text);

// UTF-8 helpers for texts written in source files and for display.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view text);
// The code page of the system's own texts: GB2312 (read as its superset GBK, code page 936).
inline constexpr int kSystemTextCodePage = 936;
// The system's own texts (captions, hints, list entries, messages and defaults written in the
// code, in form descriptions and in language files) enter the model as GB2312 bytes whatever
// the ANSI code page; the code-page converter takes them to Big5 for a Big5 interface.
std::string SystemText(std::string_view utf8);
// UTF-8 into the ANSI code page: data of this system (user and computer names, file contents,
// XML read from outside) and test input typed in the ANSI code page.
std::string Ansi(std::string_view utf8);
// ANSI text to UTF-8 (for logs, dumps and display).
std::string AnsiToUtf8(std::string_view ansi);
std::string ToUtf8(int codePage, std::string_view bytes);

// The database's text order, which lists of stored names (condition schemes) follow: the key of
// a UTF-8 text is its GB18030 encoding (GB2312 and GBK characters in their code page's order,
// Chinese by pronunciation; GB18030 encodes every character) with single-byte ASCII letters in
// upper case. Trail bytes of multi-byte characters are never folded (they can be 0x40-0x7E).
// Keys compare byte by byte (memcmp, a BLOB or bytea column); texts that differ only in case
// have the same key.
std::string TextOrderKey(std::string_view utf8);
// Orders two UTF-8 texts by their keys, then by their bytes, so the order is total: "alpha"
// before "Zeta", "A" before "a". Negative, zero or positive.
int CompareTextOrder(std::string_view a, std::string_view b);

}  // namespace pxq::os
