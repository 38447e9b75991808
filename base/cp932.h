// CP932 (Shift-JIS) text: walking characters and converting to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemo {

inline bool IsCp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character that starts at byte i: 2 for a lead byte with a byte after it, else 1.
inline std::size_t Cp932CharSize(std::string_view s, std::size_t i) {
  return (IsCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

std::size_t Cp932CharCount(std::string_view s);

// Byte offset where the last n characters begin (0 when s has n characters or fewer).
std::size_t Cp932LastCharsOffset(std::string_view s, std::size_t n);

// Byte offset of the last character equal to one of the ASCII bytes in set, or npos. A trail byte
// is never taken for one of them.
std::size_t Cp932FindLastOf(std::string_view s, std::string_view set);

// Whether the ASCII character c occurs as a character of its own (never as a trail byte).
bool Cp932Contains(std::string_view s, char c);

// Lower-cases ASCII letters only; double-byte characters stay as they are.
std::string AsciiLower(std::string_view s);

// Whether Cp932ToUtf8 would convert s, without converting: a table of the valid codes, taken
// from the converter once.
bool IsValidCp932(std::string_view s);
// The same, and no byte below 0x20 and no byte `refused` as a character of its own: one pass.
bool IsValidCp932Without(std::string_view s, char refused);

// Converts CP932 bytes to UTF-8. Returns false when s holds bytes that are not CP932.
bool Cp932ToUtf8(std::string_view s, std::string* out);
// For display: undecodable bytes become U+FFFD instead of failing.
std::string Cp932ToUtf8Lossy(std::string_view s);
// Text for a terminal or a message: control characters (C0, DEL and C1) written as escapes
// such as \x1b or \n, so that a file name or file text cannot drive the terminal or break a line.
std::string EscapeControls(std::string_view utf8);
// CP932 text for a message: converted leniently, controls escaped.
std::string Cp932ToShown(std::string_view cp932);
// Converts UTF-8 to CP932. Returns false when the text holds a character CP932 cannot hold (or
// is not valid UTF-8).
bool Utf8ToCp932(std::string_view s, std::string* out);

}  // namespace vemo
