#include "platform/recentfiles.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/textfile.h"
#include "platform/folders.h"
#include "workers/worker.h"

namespace vemo {

namespace {

// The settings file, in the INI form that QSettings("vemo", "vemo") keeps, read and written here:
// QSettings opens and reads whatever is there on the thread that asks (the file menu's, as it
// opens), a FIFO or a file of any size, and its lock file can hold a writer for ever.
std::string SettingsFolder() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return config.isEmpty() ? std::string() : QFile::encodeName(config).toStdString() + "/vemo";
}

// Eight paths of PATH_MAX bytes, each escaped four times over, come to some 128 KiB.
constexpr long long kMaxSettingsBytes = 1LL << 20;
constexpr char kSection[] = "recent";
constexpr char kMaterialsSection[] = "materials";

struct SettingsFile {
  // False for a file that cannot be taken (a FIFO, a folder, too large, unreadable): nothing is
  // then written over it.
  bool usable = false;
  std::vector<std::string> paths;
  // The lines of other sections, kept as they were, and where the list's section stood.
  std::vector<std::string> other;
  std::size_t recent_at = 0;
  // The materials window's last folder, native bytes; written after the list's section.
  std::string materials;
  // The file as it was read, so that what would write it again byte for byte does not.
  std::string bytes;
  bool read = false;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The characters of the INI form's one-letter escapes, 0 for none.
char Unescaped(char letter) {
  switch (letter) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
      return letter;
    default:
      return 0;
  }
}
char EscapeLetter(char c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    case '"':
    case '\\':
      return c;
    default:
      return 0;
  }
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void AppendUtf8(unsigned code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A value as QSettings writes it: quoted parts, C-like escapes, a byte array as @ByteArray(...),
// whose escapes are bytes. False for what is no single byte string (a list, another type).
bool DecodeValue(std::string_view raw, std::string* bytes) {
  raw = Trimmed(raw);
  std::string plain;
  for (char c : raw)
    if (c != '"') plain += c;
  const bool byte_array = plain.starts_with("@ByteArray(");
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i++];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ',' || c == ';')) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= raw.size()) break;
    const char e = raw[i++];
    if (const char letter = Unescaped(e)) {
      out += letter;
      continue;
    }
    unsigned code = 0;
    int digits = 0;
    if (e == 'x') {
      for (; i < raw.size() && HexValue(raw[i]) >= 0 && code <= 0xFFFF; ++i, ++digits)
        code = code * 16 + static_cast<unsigned>(HexValue(raw[i]));
    } else if (e >= '0' && e <= '7') {
      code = static_cast<unsigned>(e - '0');
      for (digits = 1; i < raw.size() && raw[i] >= '0' && raw[i] <= '7' && code <= 0xFFFF; ++i)
        code = code * 8 + static_cast<unsigned>(raw[i] - '0');
    } else {
      continue;  // QSettings drops an unknown escape
    }
    if (digits == 0 || code > 0xFFFF) return false;
    if (byte_array) {
      if (code > 0xFF) return false;
      out += static_cast<char>(code);
    } else {
      AppendUtf8(code, &out);
    }
  }
  if (byte_array) {
    if (!out.starts_with("@ByteArray(") || !out.ends_with(')')) return false;
    *bytes = out.substr(11, out.size() - 12);
  } else if (out.starts_with("@@")) {
    *bytes = out.substr(1);
  } else if (out.starts_with("@")) {
    return false;
  } else {
    *bytes = out;
  }
  return true;
}

// The value as QSettings writes a byte array, so that either reads what the other wrote.
std::string EncodeValue(const std::string& bytes) {
  const std::string text = "@ByteArray(" + bytes + ")";
  std::string out;
  bool quotes = false, escape_hex_digit = false;
  static const char kHex[] = "0123456789abcdef";
  auto hex = [&](unsigned char c) {
    out += "\\x";
    if (c >= 16) out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ';' || c == ',' || c == '=') quotes = true;
    // A digit right after a numeric escape would be read as part of it.
    if (escape_hex_digit && HexValue(ch) >= 0) {
      hex(c);
      continue;
    }
    escape_hex_digit = false;
    if (const char letter = EscapeLetter(ch)) {
      out += '\\';
      out += letter;
    } else if (c <= 0x1F || c >= 0x7F) {
      hex(c);
      escape_hex_digit = true;
    } else {
      out += ch;
    }
  }
  return quotes ? '"' + out + '"' : out;
}

// The number of a key "N\path" (or "N/path"), 0 for any other key.
int EntryNumber(std::string_view key) {
  int n = 0;
  std::size_t i = 0;
  for (; i < key.size() && i < 4 && key[i] >= '0' && key[i] <= '9'; ++i)
    n = n * 10 + (key[i] - '0');
  if (i == 0 || key[0] == '0') return 0;
  const std::string_view rest = key.substr(i);
  return rest == "\\path" || rest == "/path" ? n : 0;
}

SettingsFile ReadSettings() {
  SettingsFile file;
  const std::string folder = SettingsFolder();
  if (folder.empty()) return file;
  const std::string path = folder + "/vemo.conf";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    file.usable = errno == ENOENT;
    return file;
  }
  std::string bytes, why;
  if (!ReadWholeNativeFile(path, &bytes, &why, kMaxSettingsBytes)) return file;
  file.usable = true;
  file.read = true;
  // The entries as the list's section names them; only the first eight slots are ever looked at.
  std::string entries[MAX_RECENT_PROJECTS + 1];
  bool has[MAX_RECENT_PROJECTS + 1] = {};
  long long size = 0;
  bool in_recent = false, seen_recent = false, in_materials = false;
  for (std::size_t begin = 0; begin < bytes.size();) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + begin, end - begin);
    begin = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.starts_with('[') && trimmed.ends_with(']')) {
      const std::string_view section = trimmed.substr(1, trimmed.size() - 2);
      in_recent = section == kSection;
      in_materials = section == kMaterialsSection;
      if (in_recent && !seen_recent) file.recent_at = file.other.size();
      seen_recent = seen_recent || in_recent;
      if (in_recent || in_materials) continue;
    }
    if (!in_recent && !in_materials) {
      file.other.emplace_back(line);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);
    if (in_materials) {
      if (key == "folder" && !DecodeValue(value, &file.materials)) file.materials.clear();
    } else if (key == "size") {
      std::string number;
      if (DecodeValue(value, &number) && !number.empty() && number.size() <= 10 &&
          std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        size = std::stoll(number);
    } else if (const int n = EntryNumber(key); n >= 1 && n <= MAX_RECENT_PROJECTS) {
      has[n] = DecodeValue(value, &entries[n]);
    }
  }
  if (!seen_recent) file.recent_at = file.other.size();
  file.bytes = std::move(bytes);
  for (long long i = 1; i <= std::min<long long>(size, MAX_RECENT_PROJECTS); ++i) {
    std::string& path = entries[i];
    if (!has[i] || path.empty() || std::ranges::find(file.paths, path) != file.paths.end())
      continue;
    file.paths.push_back(std::move(path));
  }
  return file;
}

// Bytes, not text, so that a CP932 path comes back exactly as it was.
void WriteSettings(const SettingsFile& file) {
  if (!file.usable) return;
  const std::string folder = SettingsFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string text;
  for (std::size_t i = 0; i < file.recent_at && i < file.other.size(); ++i)
    text += file.other[i] + '\n';
  text += std::string("[") + kSection + "]\n";
  for (std::size_t i = 0; i < file.paths.size(); ++i)
    text += std::to_string(i + 1) + "\\path=" + EncodeValue(file.paths[i]) + '\n';
  text += "size=" + std::to_string(file.paths.size()) + "\n";
  if (!file.materials.empty())
    text +=
        std::string("\n[") + kMaterialsSection + "]\nfolder=" + EncodeValue(file.materials) + '\n';
  if (file.recent_at < file.other.size()) text += '\n';
  for (std::size_t i = file.recent_at; i < file.other.size(); ++i) text += file.other[i] + '\n';
  // A start-up that opens the project already first changes nothing: a rewrite would cost a
  // flush to the disk for it.
  if (file.read && text == file.bytes) return;
  const std::string path = folder + "/vemo.conf";
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  std::string why;
  ReplaceNativeFile(path, text, &why, nullptr, exists ? -1 : 0600);
}

const char kXbelName[] = "recently-used.xbel";
// A list of the desktop's is some kilobytes; anything near this is not one to rewrite.
const long long kMaxXbelBytes = 8LL << 20;
const char kBookmarkNs[] = "http://www.freedesktop.org/standards/desktop-bookmarks";
const char kMimeNs[] = "http://www.freedesktop.org/standards/shared-mime-info";

QDomElement Child(QDomElement parent, const QString& tag, const QString& key = {},
                  const QString& value = {}) {
  for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
    if (key.isEmpty() || e.attribute(key) == value) return e;
  QDomElement e = parent.ownerDocument().createElement(tag);
  if (!key.isEmpty()) e.setAttribute(key, value);
  parent.appendChild(e);
  return e;
}

// The native path of a file: URI, byte for byte, as the desktop's other programs compare them.
bool SameFileUri(const QString& href, const QByteArray& native) {
  if (!href.startsWith("file://")) return false;
  QByteArray path = href.mid(7).toLatin1();
  if (!path.startsWith('/')) return false;  // file://host/... is another machine's
  return QByteArray::fromPercentEncoding(path) == native;
}

// The desktop's list of recently used files, which file choosers and launchers of every toolkit
// read. Qt has no interface to it, so the file is updated here as the desktop's own library
// does: read whole, the one entry added or renewed, everything else kept, written to a temporary
// file and renamed over it. A list that cannot be read or is not such a list is left alone.
// Unless `renew`, an entry already in the list is left as it is, and so is the file.
void AddToDesktopList(const std::string& cp932_path, bool renew) {
  std::string native;
  if (!NativePath(cp932_path, &native)) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  const std::string file = NativeName(folder) + "/" + kXbelName;
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, error));
  QDomDocument list;
  if (exists) {
    std::string bytes, why;
    if (!ReadWholeNativeFile(file, &bytes, &why, kMaxXbelBytes)) return;
    if (!list.setContent(QByteArray::fromStdString(bytes))) return;
    if (list.documentElement().tagName() != "xbel") return;
  } else {
    list.appendChild(list.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = list.createElement("xbel");
    root.setAttribute("version", "1.0");
    list.appendChild(root);
  }
  QDomElement root = list.documentElement();
  if (!root.hasAttribute("xmlns:bookmark")) root.setAttribute("xmlns:bookmark", kBookmarkNs);
  if (!root.hasAttribute("xmlns:mime")) root.setAttribute("xmlns:mime", kMimeNs);

  const QByteArray path = QByteArray::fromStdString(native);
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  QDomElement bookmark;
  for (QDomElement e = root.firstChildElement("bookmark"); !e.isNull();
       e = e.nextSiblingElement("bookmark"))
    if (SameFileUri(e.attribute("href"), path)) {
      bookmark = e;
      break;
    }
  if (!bookmark.isNull() && !renew) return;
  if (bookmark.isNull()) {
    bookmark = list.createElement("bookmark");
    bookmark.setAttribute("href",
                          "file://" + QString::fromLatin1(path.toPercentEncoding("/!$&'()*+,=:@")));
    bookmark.setAttribute("added", now);
    root.appendChild(bookmark);
  }
  bookmark.setAttribute("modified", now);
  bookmark.setAttribute("visited", now);
  QDomElement metadata =
      Child(Child(bookmark, "info"), "metadata", "owner", "http://freedesktop.org");
  Child(metadata, "mime:mime-type").setAttribute("type", "application/x-vemo-project");
  QDomElement application =
      Child(Child(metadata, "bookmark:applications"), "bookmark:application", "name", "vemo");
  application.setAttribute("exec", "'vemo %f'");
  application.setAttribute("modified", now);
  application.setAttribute("count", application.attribute("count", "0").toInt() + 1);

  std::string why;
  ReplaceNativeFile(file, list.toByteArray(2).toStdString(), &why, nullptr, exists ? -1 : 0600);
}

// Both files are written to disk and flushed, some milliseconds that the windows do not wait
// for: one worker writes them, in the order asked. Never destroyed, so that nothing of it runs
// after the program's end; the editor does not wait for it at its end.
Worker* Writer() {
  static auto* worker = new Worker("vemo-recent");
  return worker;
}

}  // namespace

void WaitForRecentWrites() { Writer()->WaitIdle(-1); }

std::vector<std::string> RecentProjects() {
  WaitForRecentWrites();
  return ReadSettings().paths;
}

void RememberProject(const std::string& path) {
  if (path.empty()) return;
  Writer()->Post([path] {
    SettingsFile settings = ReadSettings();
    // The desktop's entry is renewed when the project comes to the top of ours; already there, it
    // is only put back if the desktop's list lost it.
    const bool moved = settings.paths.empty() || settings.paths.front() != path;
    std::erase(settings.paths, path);
    settings.paths.insert(settings.paths.begin(), path);
    if (settings.paths.size() > MAX_RECENT_PROJECTS) settings.paths.resize(MAX_RECENT_PROJECTS);
    WriteSettings(settings);
    AddToDesktopList(path, moved);
  });
}

std::string LastMaterialsFolder() {
  WaitForRecentWrites();
  return ReadSettings().materials;
}

void RememberMaterialsFolder(const std::string& folder) {
  if (folder.empty()) return;
  Writer()->Post([folder] {
    SettingsFile settings = ReadSettings();
    // Every showing of the window names its folder; the file is rewritten only for a new one.
    if (settings.materials == folder) return;
    settings.materials = folder;
    WriteSettings(settings);
  });
}

void ForgetProject(const std::string& path) {
  Writer()->Post([path] {
    SettingsFile settings = ReadSettings();
    std::erase(settings.paths, path);
    WriteSettings(settings);
  });
}

}  // namespace vemo
