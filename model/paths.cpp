#include "model/paths.h"

#include "base/cp932.h"

namespace vemo {

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

bool IsWindowsFolder(std::string_view dir) {
  if (dir.empty()) return true;
  // An absolute native folder; a backslash in it is part of a name.
  if (dir[0] == '/') return false;
  if (dir.size() >= 2 && dir[1] == ':' &&
      ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z')))
    return true;
  return Cp932Contains(dir, '\\');
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (IsWindowsFolder(dir)) {
    out += '\\';
  } else if (out.back() != '/') {
    // "/" and folders already ending in "/" need no second one
    out += '/';
  }
  out += name;
  return out;
}

std::string FullPath(const FilePath& p) {
  if (p.Name.empty()) return {};
  return JoinPath(p.Dir, p.Name);
}

std::string QuotedPathPair(const FilePath& p) { return Quote(p.Dir) + "," + Quote(p.Name); }

std::string ScriptPath(const FilePath& p) {
  return gSettings.NoPath == 0 ? Quote(FullPath(p)) : Quote(p.Name);
}

int16_t MaterialKind(std::string_view name) {
  std::string tail = AsciiLower(name.substr(Cp932LastCharsOffset(name, 3)));
  if (tail == "bmp") return KIND_BITMAP;
  if (tail == "mid") return KIND_MIDI;
  if (tail == "wav") return KIND_WAVE;
  return KIND_OTHER;
}

void SplitPath(std::string_view s) {
  // A native absolute path splits at "/" only; a backslash there is part of a name.
  std::size_t sep = Cp932FindLastOf(s, !s.empty() && s[0] == '/' ? "/" : "\\/");
  if (sep == std::string_view::npos) {
    gCurFile.Dir.clear();
    gCurFile.Name = std::string(s);
    return;
  }
  // A native path in the root keeps "/" as its folder, so that FullPath gives it back.
  if (sep == 0 && s[0] == '/')
    gCurFile.Dir.assign(1, '/');  // not = "/": GCC 12 at -O2 reports a false -Wrestrict
  else
    gCurFile.Dir = std::string(s.substr(0, sep));
  gCurFile.Name = std::string(s.substr(sep + 1));
}

}  // namespace vemo
