/*
 * Turns a scenario into a folder that a browser can show: converted pictures and sounds, a script
 * describing the scenes, and the player's files. Publish leads: MayPublishInto judges the folder,
 * Collect lists the materials, Convert works on them in memory, and only then is anything written,
 * so a failed or cancelled conversion leaves the folder as it was. Collect and ScenarioScript both
 * walk the scenes through DescribeScene, and the index that Collect fills gives the script its
 * published names and picture sizes. A marker file records the names written, so that a later
 * publishing can remove the stale ones.
 */
#include "publish/publish.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

#include "base/cp932.h"
#include "base/sha256.h"
#include "base/textfile.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "publish/cache.h"
#include "publish/player.h"
#include "rules/scene.h"
#include "script/generator.h"

namespace vemo {

namespace {

// MayPublishInto compares this as the marker's whole first line. With another text here, folders
// published before would be refused as holding somebody else's files.
constexpr char kMarkerHead[] = "Vemo published page";
constexpr char kScenarioFile[] = "scenario.js";
// IsPublishedName builds its patterns from these two folder names, so after a rename the files
// under the old names would no longer be recognised or tidied away.
constexpr char kPictures[] = "pictures";
constexpr char kSounds[] = "sounds";

// JSON and JavaScript strings: quotes, backslashes and controls escaped, and the two line
// separators that end a line in older JavaScript.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xe2 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xa8 ||
                static_cast<unsigned char>(utf8[i + 2]) == 0xa9)) {
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
      // The loop's own step takes the third byte of the separator.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same double.
std::string JsonNumber(double v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

using NameOf = std::function<std::string(const std::string& path, Material kind)>;

// An empty name means that no file is set, and becomes a bare null, without quotes. The name is
// looked up by full path, the same key that Collect stores.
std::string FileJson(const FilePath& file, Material kind, const NameOf& name_of) {
  if (file.Name.empty()) return "null";
  return JsonString(name_of(FullPath(file), kind));
}

std::string ActionJson(const Action& a, const NameOf& name_of) {
  switch (a.Kind) {
    case ActionKind::None:
      return R"({"kind":"none"})";
    case ActionKind::Jump:
      return R"({"kind":"jump","target":)" + std::to_string(a.Target) + "}";
    case ActionKind::FaultyJump:
      return R"({"kind":"faultyJump","target":)" + std::to_string(a.Target) + "}";
    case ActionKind::Midi:
      return R"({"kind":"midi","file":)" + FileJson(a.File, Material::Midi, name_of) + "}";
    case ActionKind::Wave:
      return R"({"kind":"wave","file":)" + FileJson(a.File, Material::Wave, name_of) + "}";
    case ActionKind::End:
      break;
  }
  return R"({"kind":"end"})";
}

// The pixel size from a PNG's header.
bool PngSize(std::string_view png, int* width, int* height) {
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" || png.substr(12, 4) != "IHDR")
    return false;
  // Width and height are the first two fields of IHDR: 8 bytes of signature, 4 of chunk length and
  // 4 of chunk type put them at 16 and 20, which is why 24 bytes are asked for above.
  auto be32 = [&png](std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  uint32_t w = be32(16), h = be32(20);
  // Keeps both casts to int below in range, and refuses a picture without area.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// The contents decide, not the action that names the file. The size test must come before
// substr(8, 4), which throws when the text is shorter than 8 bytes; substr(0, 4) merely comes out
// shorter.
bool IsMidi(std::string_view bytes) {
  return bytes.substr(0, 4) == "MThd" ||
         (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID");
}

// A name the marker may list: only what publishing writes, so that an edited marker cannot
// make it remove anything else.
bool IsPublishedName(std::string_view name) {
  for (const PlayerFile& f : PlayerFiles())
    if (name == f.name) return true;
  if (name == kScenarioFile) return true;
  auto hashed = [&name](std::string_view folder, std::initializer_list<std::string_view> ends) {
    // Folder, slash, 16 hex digits and an ending of 4: 8 + 1 + 16 + 4 = 29 characters for a
    // picture, 27 for a sound. With the length settled first, the substr calls below stay in
    // range, and with only hex digits after the slash a name cannot climb out of the folder.
    if (name.size() != folder.size() + 1 + 16 + 4 || name.substr(0, folder.size()) != folder ||
        name[folder.size()] != '/')
      return false;
    for (char c : name.substr(folder.size() + 1, 16))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    for (std::string_view end : ends)
      if (name.substr(name.size() - 4) == end) return true;
    return false;
  };
  return hashed(kPictures, {".png"}) || hashed(kSounds, {".wav", ".mp3"});
}

std::string Shown(const std::string& cp932_path) { return Cp932ToShown(cp932_path); }

// Names the place of use for a message. A negative slot leaves the zone out, for things that
// belong to the scene as a whole.
std::string Where(int scene, int slot, const char* what) {
  std::string where = "シーン" + NumberText(scene) + "の";
  if (slot >= 0) where += "ゾーン" + NumberText(slot) + "の";
  return where + what;
}

struct Source {
  std::string path;  // CP932, full
  Material kind;     // Bitmap, Midi or Wave: how it is read
  std::string where;
  // Filled while converting.
  std::string published;
  // First the material as read, then the converted result, if there was a conversion: in the end,
  // what is written to the folder.
  std::string bytes;
  int width = 0, height = 0;
};

struct Collected {
  std::vector<Source> sources;
  // Holds positions, not pointers, because sources moves its elements as it grows. The flag keeps
  // a path used both as a picture and as a sound apart, since the two are converted differently;
  // MIDI and WAVE uses of one path share a source, as Convert tells them apart by contents.
  std::map<std::pair<std::string, bool>, std::size_t> index;  // (path, picture) -> source
  std::vector<Message> faulty_jumps;
};

// Lists the materials in scene order, each (path, picture) pair once. Scenes without a picture are
// skipped here just as in ScenarioScript; if the two differed, the script would name files that
// were not converted, or unused ones would be published.
void Collect(const PublishRequest& r, Collected* c) {
  auto add = [c](const FilePath& file, Material kind, std::string where) {
    if (file.Name.empty()) return;
    std::string path = FullPath(file);
    auto key = std::make_pair(path, kind == Material::Bitmap);
    // The first use wins, so a message about a material names the first place that uses it.
    if (c->index.count(key)) return;
    c->index[key] = c->sources.size();
    c->sources.push_back({path, kind, std::move(where), {}, {}, 0, 0});
  };
  auto action = [&](const Action& a, int n, int slot) {
    if (a.Kind == ActionKind::Midi) add(a.File, Material::Midi, Where(n, slot, "素材"));
    if (a.Kind == ActionKind::Wave) add(a.File, Material::Wave, Where(n, slot, "素材"));
    // A faulty jump is only noted: it does not stop the publishing, and Publish reports it at the
    // end.
    if (a.Kind == ActionKind::FaultyJump)
      c->faulty_jumps.push_back(
          {FaultyJumpText(static_cast<int16_t>(n), static_cast<int16_t>(slot)), JUMP_ERROR_TITLE,
           Icon::Exclamation, Buttons::Ok});
  };
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    if (r.scenes[n].Picture.Name.empty()) continue;
    SceneDescription d = DescribeScene(r.scenes, r.settings, n, r.twips_x, r.twips_y);
    add(d.Picture, Material::Bitmap, Where(n, -1, "画像"));
    action(d.Entry, n, ZONE_ON_ENTRY);
    for (const ClickZone& z : d.Zones) {
      add(z.Sound, Material::Wave, Where(n, z.Slot, "ゾーン内のクリック音"));
      action(z.Act, n, z.Slot);
    }
    add(d.OutOfZoneSound, Material::Wave, Where(n, -1, "ゾーン外のクリック音"));
    action(d.Timer, n, ZONE_TIMER);
  }
}

// Reads and converts one material; on failure says why, naming it.
bool Convert(const PublishRequest& r, Source* s, PublishReport* report) {
  std::string error;
  if (!ReadMaterial(s->path, s->kind, &s->bytes, &error)) {
    report->Say(s->where + "を読めません。\n" + Shown(s->path) + "\n" + error, GENERATOR_TITLE);
    return false;
  }
  const std::string source_hash = Sha256Hex(s->bytes);
  const bool picture = s->kind == Material::Bitmap;
  const bool midi = !picture && IsMidi(s->bytes);
  const Material as = picture ? Material::Bitmap : midi ? Material::Midi : Material::Wave;
  const std::string identity = r.converter->Identity(as);
  // The converter's identity is part of the key, so that another library version or sound font
  // misses the old entries and converts afresh. An empty identity switches the cache off for this
  // material.
  std::string key = Sha256Hex(identity + "\n" + source_hash);
  // The published name comes from the source's contents alone: the first 16 of 64 hex digits. Two
  // paths with equal contents therefore share one published file, and a changed material gets a
  // new name.
  const std::string stem = source_hash.substr(0, 16);
  const long long max =
      MaxMaterialBytes(as == Material::Bitmap ? Material::Bitmap : Material::Wave);
  std::string out;
  bool have = !r.cache_folder.empty() && !identity.empty() &&
              ReadCacheEntry(r.cache_folder, key, max, &out);
  // The script needs the size, and a cached picture gives it only through its header. If that
  // cannot be read, the entry is passed over and the picture converted again.
  if (have && picture && !PngSize(out, &s->width, &s->height)) have = false;
  // Only Wave can set this to false, for a sound that a browser plays as it is; the bytes read are
  // then published unchanged. A cache hit leaves it true, because only converted results are
  // stored.
  bool converted = true;
  if (have) {
    ++report->cached;
  } else {
    bool done = false;
    if (picture) {
      done = r.converter->Picture(s->bytes, &out, &error);
      if (done && !PngSize(out, &s->width, &s->height)) {
        done = false;
        error = "no PNG came out";
      }
    } else if (midi) {
      done = r.converter->Midi(s->bytes, &out, r.cancel, &error);
      // Looked at before the general failure below, so that a cancelled rendering ends without an
      // error message.
      if (!done && r.cancel && r.cancel->load()) {
        report->cancelled = true;
        return false;
      }
    } else {
      done = r.converter->Wave(s->bytes, &out, &converted, &error);
    }
    if (!done) {
      report->Say(s->where + "をWebページ用に変換できません。\n" + Shown(s->path) + "\n" + error,
                  GENERATOR_TITLE);
      return false;
    }
    if (converted) ++report->converted;
    if (converted && !r.cache_folder.empty() && !identity.empty())
      WriteCacheEntry(r.cache_folder, key, out);
  }
  if (converted) s->bytes = std::move(out);
  s->published = std::string(picture ? kPictures : kSounds) + "/" + stem +
                 (picture ? ".png"
                  : midi  ? ".mp3"
                          : ".wav");
  return true;
}

// Puts in a slash only where one is needed: "a" and "a/" with "b" both give "a/b", and an empty
// folder gives "b".
std::string Join(const std::string& folder, std::string_view name) {
  return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + std::string(name);
}

// Makes the last folder of the path only; its parent must exist. A folder already there is fine,
// but lstat does not follow links, so a link in its place is refused even if it leads to a folder.
bool MakeFolder(const std::string& cp932, std::string* error) {
  std::string native;
  if (!NativePath(cp932, &native)) {
    *error = SystemReason(EINVAL);
    return false;
  }
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *error = SystemReason(ENOTDIR);
    return false;
  }
  // EEXIST means that something appeared there since the lstat, and is let pass.
  if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = SystemReason(errno);
    return false;
  }
  return true;
}

// Whether the file already holds exactly these bytes: an unchanged file is not written again.
bool Holds(const std::string& cp932, const std::string& bytes) {
  std::string native, old, error;
  struct stat st;
  if (!NativePath(cp932, &native) || ::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != static_cast<off_t>(bytes.size()))
    return false;
  return ReadWholeNativeFile(native, &old, &error, static_cast<long long>(bytes.size())) &&
         old == bytes;
}

// The set keeps the names sorted and single, so equal names give equal bytes, which the caller's
// Holds test depends on.
std::string MarkerText(const std::set<std::string>& names) {
  std::string text = std::string(kMarkerHead) + "\r\n";
  for (const std::string& n : names) text += n + "\r\n";
  return text;
}

}  // namespace

namespace {

// Works character by character, so the & of an entity it has just written is not escaped again.
// Both kinds of quote are covered, so the result fits inside an attribute value too.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Every token of the page replaced, never what a replacement brought in.
void ReplaceAll(std::string* out, std::string_view token, const std::string& with) {
  // The search goes on behind the inserted text: a title that itself contains @TITLE@ would
  // otherwise be replaced for ever.
  for (std::size_t at = out->find(token); at != std::string::npos;
       at = out->find(token, at + with.size()))
    out->replace(at, token.size(), with);
}

}  // namespace

std::string PlayerPage(std::string_view page, std::string_view title_utf8,
                       std::string_view first_picture) {
  std::string out(page);
  ReplaceAll(&out, "@FIRST_PICTURE@", HtmlEscaped(first_picture));
  // The title goes in last because it is free text: if it contains @FIRST_PICTURE@, that stays as
  // typed, the search for that token being over.
  ReplaceAll(&out, "@TITLE@", HtmlEscaped(title_utf8));
  return out;
}

// Asks name_of and size_of by full path and writes nothing itself, so the caller decides what the
// files are called. The text is a JavaScript assignment, with the scenes keyed by their number as
// a string.
std::string ScenarioScript(const SceneArray& scenes, const ScenarioSettings& settings, int twips_x,
                           int twips_y, const NameOf& name_of,
                           const std::function<void(const std::string&, int*, int*)>& size_of) {
  std::string out = "window.VEMO_SCENARIO = {\n\"version\": 1,\n\"title\": " +
                    JsonString(Cp932ToUtf8Lossy(settings.Title)) + ",\n\"scenes\": {";
  bool first = true;
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    if (scenes[n].Picture.Name.empty()) continue;
    SceneDescription d = DescribeScene(scenes, settings, n, twips_x, twips_y);
    // These stay 0 in the script if size_of does not know the picture.
    int width = 0, height = 0;
    size_of(FullPath(d.Picture), &width, &height);
    // The comma goes before a scene, not after it, because the number of the last scene with a
    // picture is not known in advance.
    out += first ? "\n" : ",\n";
    first = false;
    out += JsonString(std::to_string(n)) +
           ": {\"picture\": " + FileJson(d.Picture, Material::Bitmap, name_of) +
           ", \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
           ",\n  \"entry\": " + ActionJson(d.Entry, name_of) + ",\n  \"zones\": [";
    for (std::size_t i = 0; i < d.Zones.size(); ++i) {
      const ClickZone& z = d.Zones[i];
      out += (i ? ",\n    " : "\n    ");
      out += "{\"slot\": " + std::to_string(z.Slot) + ", \"left\": " + JsonNumber(z.Left) +
             ", \"top\": " + JsonNumber(z.Top) + ", \"right\": " + JsonNumber(z.Right) +
             ", \"bottom\": " + JsonNumber(z.Bottom) +
             ", \"sound\": " + FileJson(z.Sound, Material::Wave, name_of) +
             ", \"action\": " + ActionJson(z.Act, name_of) + "}";
    }
    out += d.Zones.empty() ? "]" : "\n  ]";
    out += ",\n  \"outOfZoneSound\": " + FileJson(d.OutOfZoneSound, Material::Wave, name_of) +
           ",\n  \"timer\": " + ActionJson(d.Timer, name_of) +
           ", \"time\": " + std::to_string(d.Time) + "}";
  }
  out += "\n}\n};\n";
  return out;
}

// True for a folder that is missing, empty, or marked by an earlier publishing. Only in the last
// case is listed filled, with the names that may later be removed; on false, message says why.
bool MayPublishInto(const std::string& folder, std::vector<std::string>* listed,
                    std::string* message) {
  listed->clear();
  std::string native;
  if (!NativePath(folder, &native)) {
    *message = "Webページの書き出し先のフォルダ名を扱えません。\n" + Shown(folder);
    return false;
  }
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *message =
        "Webページの書き出し先を調べられません。\n" + Shown(folder) + "\n" + SystemReason(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *message = "Webページの書き出し先がフォルダではありません。\n" + Shown(folder);
    return false;
  }
  DIR* dir = ::opendir(native.c_str());
  if (!dir) {
    *message = "Webページの書き出し先のフォルダを読めません。\n" + Shown(folder) + "\n" +
               SystemReason(errno);
    return false;
  }
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  if (empty) return true;
  std::string marker, error;
  struct stat mst;
  const std::string marker_path = Join(native, PUBLISH_MARKER);
  if (::lstat(marker_path.c_str(), &mst) == 0 && S_ISREG(mst.st_mode) &&
      ReadWholeNativeFile(marker_path, &marker, &error, 1 << 20) &&
      marker.rfind(std::string(kMarkerHead) + "\r\n", 0) == 0) {
    // Just past the head and its line end: the head has 19 characters and sizeof counts its
    // closing zero, so 20 - 1 + 2 = 21.
    std::size_t at = sizeof kMarkerHead - 1 + 2;
    while (at < marker.size()) {
      std::size_t end = marker.find("\r\n", at);
      // A last line without its line end is not taken as a name.
      if (end == std::string::npos) break;
      std::string name = marker.substr(at, end - at);
      if (IsPublishedName(name)) listed->push_back(name);
      at = end + 2;
    }
    return true;
  }
  *message =
      "Webページの書き出し先のフォルダには、ほかのファイルがあるので、書き込みません。空のフォルダ"
      "か、"
      "前にWebページを書き出したフォルダを選んでください。\n" +
      Shown(folder);
  return false;
}

std::string PublishCacheFolder() {
  std::string base;
  // Only absolute paths count; an unset, empty or relative XDG_CACHE_HOME falls through to HOME.
  // With HOME=/home/u the result is /home/u/.cache/vemo/publish.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return {};
  }
  return base + "/vemo/publish";
}

PublishReport Publish(const PublishRequest& r) {
  PublishReport report;
  report.ok = false;
  if (r.scenes[1].Picture.Name.empty()) {
    report.Say(NO_START_PICTURE_TEXT, GENERATOR_TITLE);
    return report;
  }
  std::vector<std::string> old_names;
  std::string message;
  if (!MayPublishInto(r.folder, &old_names, &message)) {
    report.Say(message, GENERATOR_TITLE);
    return report;
  }
  Collected c;
  Collect(r, &c);
  // One step for each material and one for the writing, which is reported at the very end: three
  // materials count up to 4.
  const int total = static_cast<int>(c.sources.size()) + 1;
  for (std::size_t i = 0; i < c.sources.size(); ++i) {
    if (r.cancel && r.cancel->load()) {
      report.cancelled = true;
      return report;
    }
    if (!Convert(r, &c.sources[i], &report)) return report;
    if (r.progress) r.progress(static_cast<int>(i) + 1, total);
  }

  // The pointers stay good because nothing is added to the sources after Collect.
  auto source_of = [&c](const std::string& path, bool picture) -> const Source* {
    auto it = c.index.find({path, picture});
    return it == c.index.end() ? nullptr : &c.sources[it->second];
  };
  std::string script = ScenarioScript(
      r.scenes, r.settings, r.twips_x, r.twips_y,
      [&](const std::string& path, Material kind) {
        const Source* s = source_of(path, kind == Material::Bitmap);
        return s ? s->published : std::string();
      },
      [&](const std::string& path, int* w, int* h) {
        if (const Source* s = source_of(path, true)) {
          *w = s->width;
          *h = s->height;
        }
      });

  // What goes where, each published name once.
  std::map<std::string, const std::string*> files;
  std::string page;
  for (const PlayerFile& f : PlayerFiles()) {
    if (std::string_view(f.name) == "index.html") {
      const FilePath first = DescribeScene(r.scenes, r.settings, 1, r.twips_x, r.twips_y).Picture;
      const Source* picture = source_of(FullPath(first), true);
      page = PlayerPage(f.bytes, Cp932ToUtf8Lossy(r.settings.Title),
                        picture ? picture->published : std::string());
      files[f.name] = &page;
    }
  }
  std::vector<std::string> player_bytes;
  // Without this, a growing vector would move its strings and leave the pointers already put into
  // files dangling.
  player_bytes.reserve(PlayerFiles().size());
  for (const PlayerFile& f : PlayerFiles()) {
    if (std::string_view(f.name) == "index.html") continue;
    player_bytes.emplace_back(f.bytes);
    files[f.name] = &player_bytes.back();
  }
  files[kScenarioFile] = &script;
  // emplace keeps the first entry when two paths with equal contents share a published name.
  for (const Source& s : c.sources) files.emplace(s.published, &s.bytes);

  std::set<std::string> new_names;
  for (const auto& [name, bytes] : files) new_names.insert(name);
  std::set<std::string> both = new_names;
  // Old and new names together: if the old page had picture A and the new one has B, the marker
  // lists both until A is gone.
  both.insert(old_names.begin(), old_names.end());

  std::string error;
  auto fail = [&](const std::string& path, const std::string& why) {
    // Returns the report with ok still false. The marker written first stays behind, so the folder
    // can be published into again.
    report.Say("Webページを書き込めませんでした。\n" + Shown(path) + "\n" + why, GENERATOR_TITLE);
    return report;
  };
  if (!MakeFolder(r.folder, &error)) return fail(r.folder, error);
  // The marker first, naming every file that may be there, so that a publishing broken off
  // halfway leaves a folder that the next one recognises and tidies.
  const std::string marker = Join(r.folder, PUBLISH_MARKER);
  if (!Holds(marker, MarkerText(both)) && !ReplaceFile(marker, MarkerText(both), &error))
    return fail(marker, error);
  for (const char* sub : {kPictures, kSounds}) {
    bool used = false;
    for (const std::string& name : new_names)
      used = used || name.rfind(std::string(sub) + "/", 0) == 0;
    if (used && !MakeFolder(Join(r.folder, sub), &error)) return fail(Join(r.folder, sub), error);
  }
  // Files that already hold the right bytes are left alone, so publishing again after a small
  // change rewrites little.
  for (const auto& [name, bytes] : files) {
    const std::string path = Join(r.folder, name);
    if (!Holds(path, *bytes) && !ReplaceFile(path, *bytes, &error)) return fail(path, error);
  }
  // Stale files go only after the new ones are in place. The names come from MayPublishInto, which
  // let through only those that match IsPublishedName.
  for (const std::string& name : old_names) {
    if (new_names.count(name)) continue;
    std::string native;
    if (NativePath(Join(r.folder, name), &native)) ::unlink(native.c_str());
  }
  // Now that the stale files have been dealt with, the marker shrinks to the names of this
  // publishing.
  if (!ReplaceFile(marker, MarkerText(new_names), &error)) return fail(marker, error);

  for (const Source& s : c.sources) report.materials.push_back({s.published, s.path});
  // Put in front of whatever the conversions reported, in scene order.
  report.messages.insert(report.messages.begin(), c.faulty_jumps.begin(), c.faulty_jumps.end());
  report.ok = true;
  if (r.progress) r.progress(total, total);
  return report;
}

}  // namespace vemo
