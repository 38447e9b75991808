#include "base/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace vemo {

std::size_t Cp932CharCount(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += Cp932CharSize(s, i)) ++count;
  return count;
}

std::size_t Cp932LastCharsOffset(std::string_view s, std::size_t n) {
  std::size_t count = Cp932CharCount(s);
  if (count <= n) return 0;
  std::size_t i = 0;
  for (std::size_t skip = count - n; skip > 0; --skip) i += Cp932CharSize(s, i);
  return i;
}

std::size_t Cp932FindLastOf(std::string_view s, std::string_view set) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t size = Cp932CharSize(s, i);
    // The sets are one or two characters; a memchr per character would cost more than this.
    if (size == 1)
      for (char c : set)
        if (c == s[i]) found = i;
    i += size;
  }
  return found;
}

bool Cp932Contains(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); i += Cp932CharSize(s, i))
    if (s[i] == c && Cp932CharSize(s, i) == 1) return true;
  return false;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t size = Cp932CharSize(out, i);
    if (size == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    i += size;
  }
  return out;
}

namespace {

const char kHexDigits[] = "0123456789abcdef";

// Converts with iconv; on an unconvertible sequence either fails or, when replacement is given,
// writes it and skips one input byte.
bool Convert(const char* to, const char* from, std::string_view in, std::string* out,
             std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->clear();
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buffer[1024];
  bool ok = true;
  while (true) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    std::size_t rc = src_left == 0 ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                                   : iconv(cd, &src, &src_left, &dst, &dst_left);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1)) {
      if (src_left == 0) break;
      continue;
    }
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut short at the end)
    if (replacement.empty()) {
      ok = false;
      break;
    }
    out->append(replacement);
    ++src;
    --src_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

bool Cp932ToUtf8(std::string_view s, std::string* out) {
  return Convert("UTF-8", "CP932", s, out, {});
}

std::string Cp932ToUtf8Lossy(std::string_view s) {
  std::string out;
  Convert("UTF-8", "CP932", s, &out, "\xEF\xBF\xBD");
  return out;
}

std::string EscapeControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // C1 controls are U+0080 to U+009F, in UTF-8 0xC2 0x80 to 0xC2 0x9F.
    bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(s[i + 1]) <= 0x9F;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += s[i];
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      if (c1) c = static_cast<unsigned char>(s[++i]);
      out += c1 ? "\\u00" : "\\x";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    }
  }
  return out;
}

std::string Cp932ToShown(std::string_view s) { return EscapeControls(Cp932ToUtf8Lossy(s)); }

bool Utf8ToCp932(std::string_view s, std::string* out) {
  return Convert("CP932", "UTF-8", s, out, {});
}

}  // namespace vemo
