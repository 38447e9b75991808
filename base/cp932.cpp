#include "base/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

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
// One descriptor per direction and thread, opened at its first use: opening one costs more than
// converting a name, and a trace converts one per line.
class Descriptors {
 public:
  ~Descriptors() {
    for (iconv_t cd : open_)
      if (cd != kNone) iconv_close(cd);
  }
  iconv_t To(bool to_utf8) {
    iconv_t& cd = open_[to_utf8 ? 1 : 0];
    if (cd == kNone) cd = to_utf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
    return cd;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t open_[2] = {kNone, kNone};
};

bool Convert(bool to_utf8, std::string_view in, std::string* out, std::string_view replacement);

// Whether the converter takes ASCII as itself both ways, asked of it once: most names are ASCII,
// and they then need no converter at all.
bool AsciiIsItself() {
  static const bool same = [] {
    std::string ascii, there, back;
    for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
    return Convert(true, ascii, &there, {}) && there == ascii && Convert(false, ascii, &back, {}) &&
           back == ascii;
  }();
  return same;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Convert, with ASCII text copied as it is when the converter would give it back unchanged.
bool ConvertText(bool to_utf8, std::string_view in, std::string* out,
                 std::string_view replacement) {
  if (IsAscii(in) && AsciiIsItself()) {
    out->assign(in);
    return true;
  }
  return Convert(to_utf8, in, out, replacement);
}

bool Convert(bool to_utf8, std::string_view in, std::string* out, std::string_view replacement) {
  thread_local Descriptors descriptors;
  iconv_t cd = descriptors.To(to_utf8);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A conversion left cut short must not shift the next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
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
  return ok;
}

}  // namespace

bool Cp932ToUtf8(std::string_view s, std::string* out) { return ConvertText(true, s, out, {}); }

std::string Cp932ToUtf8Lossy(std::string_view s) {
  std::string out;
  ConvertText(true, s, &out, "\xEF\xBF\xBD");
  return out;
}

namespace {

// Which bytes and byte pairs the system's converter takes, asked of it once each. The rows of
// pairs are asked for at the first use of their lead byte: a project uses a few of the sixty, and
// asking for all costs a start-up of the editor more than reading the project.
class Cp932Table {
 public:
  Cp932Table() {
    Converter converter;
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      single_[c] = !IsCp932Lead(static_cast<unsigned char>(c)) && converter.Takes(&byte, 1);
    }
  }
  bool Single(unsigned char c) const { return single_[c]; }
  bool Pair(unsigned char lead, unsigned char trail) {
    if (!made_[lead].load(std::memory_order_acquire)) {
      std::lock_guard lock(mutex_);
      if (!made_[lead].load(std::memory_order_relaxed)) {
        Converter converter;
        for (int t = 0; t < 256; ++t) {
          const char pair[2] = {static_cast<char>(lead), static_cast<char>(t)};
          pairs_[lead][t] = converter.Takes(pair, 2);
        }
        made_[lead].store(true, std::memory_order_release);
      }
    }
    return pairs_[lead][trail];
  }

 private:
  struct Converter {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ~Converter() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    bool Takes(const char* bytes, std::size_t size) {
      if (cd == reinterpret_cast<iconv_t>(-1)) return false;
      char* src = const_cast<char*>(bytes);
      char buffer[16];
      char* dst = buffer;
      std::size_t src_left = size, dst_left = sizeof buffer;
      const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1) &&
                      src_left == 0;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      return ok;
    }
  };
  std::bitset<256> single_;
  std::array<std::bitset<256>, 256> pairs_;
  std::array<std::atomic<bool>, 256> made_{};
  std::mutex mutex_;
};

}  // namespace

namespace {

Cp932Table& Table() {
  static Cp932Table table;
  return table;
}

// Whether 8 bytes are plain ASCII that needs no look-up; a false "no" only costs the slow path.
template <bool kRefuseControls>
bool EightPlain(const unsigned char* p, char refused) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  std::uint64_t bad = w & kHighs;
  if (kRefuseControls) {
    bad |= (w - kOnes * 0x20) & ~w & kHighs;  // a byte below 0x20
    std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(refused));
    bad |= (x - kOnes) & ~x & kHighs;  // the refused byte
  }
  return bad == 0;
}

template <bool kRefuseControls>
bool Valid(std::string_view s, char refused) {
  Cp932Table& table = Table();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    while (end - p >= 8 && EightPlain<kRefuseControls>(p, refused)) p += 8;
    if (p >= end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      if (kRefuseControls && (c < 0x20 || c == static_cast<unsigned char>(refused))) return false;
      ++p;
    } else if (!IsCp932Lead(c)) {
      if (!table.Single(c)) return false;
      ++p;
    } else {
      if (end - p < 2 || !table.Pair(c, p[1])) return false;
      p += 2;
    }
  }
  return true;
}

}  // namespace

bool IsValidCp932(std::string_view s) { return Valid<false>(s, 0); }

bool IsValidCp932Without(std::string_view s, char refused) { return Valid<true>(s, refused); }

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

bool Utf8ToCp932(std::string_view s, std::string* out) { return ConvertText(false, s, out, {}); }

}  // namespace vemo
