#include "publish/publish.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <thread>

#include "base/cp932.h"
#include "base/outfolder.h"
#include "base/sha256.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "publish/cache.h"
#include "publish/onefile.h"
#include "publish/player.h"
#include "rules/scene.h"
#include "script/generator.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

constexpr char kMarkerHead[] = "Vemo published page";
constexpr char kScenarioFile[] = "scenario.js";
constexpr char kPictures[] = "pictures";
constexpr char kSounds[] = "sounds";
constexpr char kPage[] = "index.html";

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

uint32_t Le16(std::string_view s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

uint32_t Le24(std::string_view s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16;
}

bool IsWebp(std::string_view head) {
  return head.size() >= 16 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP";
}

// What a converted material is, from its first bytes: the ending it is published under, and
// whether it was made lossy (so that it is named apart from the exact one). Empty when it is
// nothing publishing makes.
struct Form {
  std::string_view ending;
  bool lossy = false;
};
Form FormOf(Material kind, std::string_view head) {
  if (kind == Material::Midi) return {".mp3", false};
  if (kind == Material::Wave) {
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE")
      return {".wav", false};
    return {".mp3", true};
  }
  if (head.substr(0, 8) == "\x89PNG\r\n\x1a\n") return {".png", false};
  if (IsWebp(head)) return {".webp", head.substr(12, 4) != "VP8L"};
  return {};
}

// A name of the form STEM-XXXXXXXXXXXXXXXX.END (sixteen hex digits of the content's digest).
bool IsHashedName(std::string_view name, std::string_view stem, std::string_view end) {
  if (name.size() != stem.size() + 1 + 16 + end.size() || name.substr(0, stem.size()) != stem ||
      name[stem.size()] != '-' || name.substr(name.size() - end.size()) != end)
    return false;
  for (char c : name.substr(stem.size() + 1, 16))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "player.js" as "player", ".js".
std::pair<std::string_view, std::string_view> StemAndEnd(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// A name the marker may list: only what publishing writes (and what earlier versions wrote),
// so that an edited marker cannot make it remove anything else.
bool IsPublishedName(std::string_view name) {
  if (name == kScenarioFile) return true;
  for (const PlayerFile& f : PlayerFiles()) {
    if (name == f.name) return true;
    auto [stem, end] = StemAndEnd(f.name);
    if (IsHashedName(name, stem, end)) return true;
  }
  if (IsHashedName(name, "scenario", ".js")) return true;
  auto hashed = [&name](std::string_view folder, std::initializer_list<std::string_view> ends) {
    for (std::string_view end : ends) {
      if (name.size() != folder.size() + 1 + 16 + end.size() ||
          name.substr(0, folder.size()) != folder || name[folder.size()] != '/' ||
          name.substr(name.size() - end.size()) != end)
        continue;
      for (char c : name.substr(folder.size() + 1, 16))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
      return true;
    }
    return false;
  };
  return hashed(kPictures, {".png", ".webp"}) || hashed(kSounds, {".wav", ".mp3"});
}

std::string Shown(const std::string& cp932_path) { return Cp932ToShown(cp932_path); }

std::string Where(int scene, int slot, const char* what) {
  if (slot < 0) return Tr("シーン%1の%2", {NumberText(scene), Tr(what)});
  return Tr("シーン%1のゾーン%2の%3", {NumberText(scene), NumberText(slot), Tr(what)});
}

// The generator's texts that publishing says too, looked up here as the generator leaves them
// as they are.
constexpr const char kNoStartPicture[] =
    VEMO_TR_NOOP("シーン１に画像がないと、Miralが生成できません。");
static_assert(std::string_view(kNoStartPicture) == NO_START_PICTURE_TEXT);

struct Source {
  std::string path;  // CP932, full
  Material kind;     // Bitmap, Midi or Wave: how it is read and what it must be
  std::string where;
  // Filled by the check.
  std::string hash;  // of the file's bytes, hex
  long long size = 0;
  std::string published;
  // Filled once written.
  int width = 0, height = 0;
};

struct Collected {
  std::vector<Source> sources;
  std::map<std::pair<std::string, Material>, std::size_t> index;  // (path, kind) -> source
  std::vector<Message> faulty_jumps;
};

void Collect(const PublishRequest& r, Collected* c) {
  auto add = [c](const FilePath& file, Material kind, std::string where) {
    if (file.Name.empty()) return;
    std::string path = FullPath(file);
    auto key = std::make_pair(path, kind);
    if (c->index.count(key)) return;
    c->index[key] = c->sources.size();
    c->sources.push_back({path, kind, std::move(where), {}, 0, {}, 0, 0});
  };
  auto action = [&](const Action& a, int n, int slot) {
    if (a.Kind == ActionKind::Midi)
      add(a.File, Material::Midi, Where(n, slot, VEMO_TR_NOOP("素材")));
    if (a.Kind == ActionKind::Wave)
      add(a.File, Material::Wave, Where(n, slot, VEMO_TR_NOOP("素材")));
    if (a.Kind == ActionKind::FaultyJump)
      c->faulty_jumps.push_back(
          {Tr("シーン%1のゾーン%2のジャンプ先がありません。", {NumberText(n), NumberText(slot)}),
           JUMP_ERROR_TITLE, Icon::Exclamation, Buttons::Ok});
  };
  for (int16_t n = 1; n <= MAX_SCENE; ++n) {
    if (r.scenes[n].Picture.Name.empty()) continue;
    SceneDescription d = DescribeScene(r.scenes, r.settings, n, r.twips_x, r.twips_y);
    add(d.Picture, Material::Bitmap, Where(n, -1, VEMO_TR_NOOP("画像")));
    action(d.Entry, n, ZONE_ON_ENTRY);
    for (const ClickZone& z : d.Zones) {
      add(z.Sound, Material::Wave, Where(n, z.Slot, VEMO_TR_NOOP("ゾーン内のクリック音")));
      action(z.Act, n, z.Slot);
    }
    add(d.OutOfZoneSound, Material::Wave, Where(n, -1, VEMO_TR_NOOP("ゾーン外のクリック音")));
    action(d.Timer, n, ZONE_TIMER);
  }
}

constexpr std::size_t kBlock = 1 << 16;

std::string Stem(const std::string& hash) { return hash.substr(0, 16); }

// A material's published name in the form of `ending`: named by the material's content, a lossy
// form by that and the word, so that it never shares a name with the exact one.
std::string PublishedName(const Source& s, std::string_view ending, bool lossy) {
  std::string name = s.kind == Material::Bitmap ? kPictures : kSounds;
  name.append("/").append(Stem(lossy ? Sha256Hex(s.hash + " lossy") : s.hash)).append(ending);
  return name;
}

// The part of a published name within its folder: "sounds/ab.mp3" as "ab.mp3".
std::string BaseName(const std::string& published) {
  return published.substr(published.find('/') + 1);
}

// Reads the material once, as the one reader does, to name it by its content and to check it as
// the test play checks a sound: what the test play refuses, publishing refuses, for the same
// reason. Nothing of it is kept but its head.
bool CheckSource(Source* s, FileMemo* memo, std::string* message) {
  std::string error;
  long long size = 0;
  int fd = OpenMaterial(s->path, s->kind, &size, &error);
  if (fd < 0) {
    *message = Tr("%1を読めません。", {s->where}) + "\n" + Shown(s->path) + "\n" + error;
    return false;
  }
  const std::size_t keep = s->kind == Material::Wave   ? static_cast<std::size_t>(WAVE_HEAD_BYTES)
                           : s->kind == Material::Midi ? static_cast<std::size_t>(size)
                                                       : 0;
  // A file untouched since an earlier publishing is known by its stamp: only its head is read.
  struct stat st;
  FileStamp stamp;
  std::string known;
  if (memo && ::fstat(fd, &st) == 0) {
    stamp = StampOf(st);
    known = memo->Find(stamp);
  }
  Sha256 hash;
  std::string head, block(kBlock, '\0');
  if (known.size() == 2 + 64 && known.rfind("S ", 0) == 0) {
    head.resize(std::min<std::size_t>(keep, static_cast<std::size_t>(size)));
    std::size_t got = 0;
    while (got < head.size()) {
      const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    known.erase(0, 2);
  }
  for (; known.empty();) {
    ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *message =
          Tr("%1を読めません。", {s->where}) + "\n" + Shown(s->path) + "\n" + ReasonText(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    const std::string_view got(block.data(), static_cast<std::size_t>(n));
    hash.Add(got);
    if (head.size() < keep) head.append(got.substr(0, keep - head.size()));
  }
  ::close(fd);
  if (known.empty()) {
    const auto digest = hash.Finish();
    s->hash = HexText(digest.data(), digest.size());
    if (memo) memo->Keep(stamp, "S " + s->hash);
  } else {
    s->hash = known;
  }
  s->size = size;
  SoundFault fault = SoundFault::None;
  if (s->kind == Material::Wave) fault = CheckWaveHead(head, size);
  if (s->kind == Material::Midi) fault = CheckMidi(head);
  if (fault != SoundFault::None) {
    *message = Tr("%1をWebページ用に変換できません。", {s->where}) + "\n" + Shown(s->path) + "\n" +
               SoundFaultText(fault);
    return false;
  }
  // Until it is converted, the name it had before WebP: what messages name it by.
  s->published = PublishedName(*s,
                               s->kind == Material::Bitmap ? ".png"
                               : s->kind == Material::Midi ? ".mp3"
                                                           : ".wav",
                               false);
  return true;
}

// Every name a material may be published under; which one it is, its conversion tells.
std::vector<std::string> NamesOf(const Source& s, bool lossy) {
  if (s.kind == Material::Bitmap) {
    std::vector<std::string> names = {PublishedName(s, ".png", false),
                                      PublishedName(s, ".webp", false)};
    if (lossy) names.push_back(PublishedName(s, ".webp", true));
    return names;
  }
  if (s.kind == Material::Wave) {
    std::vector<std::string> names = {PublishedName(s, ".wav", false)};
    if (lossy) names.push_back(PublishedName(s, ".mp3", true));
    return names;
  }
  return {PublishedName(s, ".mp3", false)};
}

// What decides a conversion's result: the converter's identity, the material and, where it can
// change the result, the lossy choice. The key of the cache and of the files' memo.
std::string KeyOf(const std::string& identity, const Source& s, bool lossy) {
  std::string text = identity;
  text.append("\n").append(s.hash);
  if (lossy && s.kind != Material::Midi) text.append("\nlossy");
  return Sha256Hex(text);
}

// The first bytes of the file open at fd, enough to tell what it is.
std::string HeadOf(int fd) {
  std::string head(32, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

void PutLe32(std::string* s, uint64_t v) {
  for (int i = 0; i < 4; ++i) *s += static_cast<char>((v >> (8 * i)) & 0xff);
}

uint32_t GetLe32(std::string_view s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// A WAVE of only its format and its sound: the other chunks (LIST/INFO with an artist's name or a
// path of the author's machine, cue points) stay home. The file was checked: its chunks before
// the sound lie within its head.
bool CopySound(int in, long long size, NewFile* out, std::string* error) {
  std::string head(static_cast<std::size_t>(std::min<long long>(WAVE_HEAD_BYTES, size)), '\0');
  ssize_t got = ::pread(in, head.data(), head.size(), 0);
  if (got != static_cast<ssize_t>(head.size())) {
    *error = ReasonText(got < 0 ? errno : EIO);
    return false;
  }
  std::string format;
  long long data_at = -1, data_bytes = 0;
  for (std::size_t at = 12; at + 8 <= head.size() && data_at < 0;) {
    const uint64_t chunk = GetLe32(head, at + 4);
    const std::string_view id = std::string_view(head).substr(at, 4);
    if (id == "fmt ") format = head.substr(at + 8, std::min<uint64_t>(chunk, head.size() - at - 8));
    if (id == "data") {
      data_at = static_cast<long long>(at + 8);
      data_bytes = std::min<long long>(static_cast<long long>(chunk), size - data_at);
    }
    at += 8 + static_cast<std::size_t>(std::min<uint64_t>(chunk + (chunk & 1), head.size()));
  }
  if (format.empty() || data_at < 0) {
    *error = SoundFaultText(SoundFault::Damaged);
    return false;
  }
  const bool pad = (data_bytes & 1) != 0;
  std::string header = "RIFF";
  PutLe32(&header, 4 + 8 + format.size() + (format.size() & 1) + 8 +
                       static_cast<uint64_t>(data_bytes) + pad);
  header += "WAVEfmt ";
  PutLe32(&header, format.size());
  header += format;
  if (format.size() & 1) header += '\0';
  header += "data";
  PutLe32(&header, static_cast<uint64_t>(data_bytes));
  if (!out->Write(header, error)) return false;
  std::string block(kBlock, '\0');
  for (long long done = 0; done < data_bytes;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<long long>(kBlock, data_bytes - done));
    const ssize_t n = ::pread(in, block.data(), want, data_at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = ReasonText(n < 0 ? errno : EIO);
      return false;
    }
    if (!out->Write({block.data(), static_cast<std::size_t>(n)}, error)) return false;
    done += n;
  }
  return !pad || out->Write(std::string_view("\0", 1), error);
}

struct Written {
  bool ok = false, cancelled = false;
  int converted = 0, cached = 0;
  std::string message;
};

// Puts a finished file in place, unless the folder holds the same bytes already (an unchanged
// file is not written again).
bool PutInPlace(const OutFolder& sub, const std::string& name, NewFile* file, std::string* error) {
  if (sub.HoldsSameAs(name, file->fd())) {
    file->Discard();
    return true;
  }
  return file->Commit(name, error);
}

// Converts one material and writes it into its folder, streamed: nothing of a sound is held
// once it is written. The result names the file (PNG or WebP, WAVE or MP3). On failure says why,
// naming it.
Written Convert(const PublishRequest& r, MediaConverter* converter, const std::atomic<bool>* cancel,
                const OutFolder& sub, Source* s) {
  Written w;
  std::string error;
  auto cannot_read = [&] {
    w.message = Tr("%1を読めません。", {s->where}) + "\n" + Shown(s->path) + "\n" + error;
    return w;
  };
  auto cannot_convert = [&] {
    w.message =
        Tr("%1をWebページ用に変換できません。", {s->where}) + "\n" + Shown(s->path) + "\n" + error;
    return w;
  };
  auto cannot_write = [&] {
    w.message = Tr("Webページを書き込めませんでした。") + "\n" +
                Shown(r.folder + "/" + s->published) + "\n" + error;
    return w;
  };
  const std::string identity = converter->Identity(s->kind);
  const bool use_cache = !r.cache_folder.empty() && !identity.empty();
  const std::string key = KeyOf(identity, *s, r.lossy);
  // Names the material after what its conversion gave.
  auto named = [s](std::string_view head) {
    const Form form = FormOf(s->kind, head);
    if (form.ending.empty()) return false;
    s->published = PublishedName(*s, form.ending, form.lossy);
    return s->kind != Material::Bitmap || PublishedPictureSize(head, &s->width, &s->height);
  };

  if (s->kind == Material::Bitmap) {
    std::string picture;
    if (use_cache && ReadCacheEntry(r.cache_folder, key, MAX_BITMAP_BYTES, &picture) &&
        named(picture)) {
      ++w.cached;
    } else {
      std::string bytes;
      if (!ReadMaterial(s->path, Material::Bitmap, &bytes, &error)) return cannot_read();
      if (!converter->Picture(bytes, r.lossy, &picture, &error)) return cannot_convert();
      if (!named(picture)) {
        error = Tr("PNGもWebPも作れませんでした");
        return cannot_convert();
      }
      ++w.converted;
      if (use_cache) WriteCacheEntry(r.cache_folder, key, picture);
    }
    const std::string name = BaseName(s->published);
    if (!sub.Holds(name, picture)) {
      NewFile file;
      if (!file.Create(sub, &error) || !file.Write(picture, &error) || !file.Commit(name, &error))
        return cannot_write();
    }
    w.ok = true;
    return w;
  }

  NewFile file;
  if (!file.Create(sub, &error)) return cannot_write();
  if (use_cache && CopyCacheEntry(r.cache_folder, key, MaxMaterialBytes(Material::Wave), &file) &&
      named(HeadOf(file.fd()))) {
    ++w.cached;
    if (!PutInPlace(sub, BaseName(s->published), &file, &error)) return cannot_write();
    w.ok = true;
    return w;
  }
  // What the cache left there is dropped.
  if (!file.Create(sub, &error)) return cannot_write();
  long long size = 0;
  if (s->kind == Material::Midi) {
    std::string bytes;
    if (!ReadMaterial(s->path, Material::Midi, &bytes, &error)) return cannot_read();
    if (!converter->Midi(bytes, file.fd(), cancel, &error)) {
      w.cancelled = cancel && cancel->load();
      return w.cancelled ? w : cannot_convert();
    }
  } else {
    int in = OpenMaterial(s->path, Material::Wave, &size, &error);
    if (in < 0) return cannot_read();
    bool converted = false;
    const bool done = converter->Wave(in, file.fd(), r.lossy, &converted, &error);
    if (done && !converted) {
      // Browsers play it as it is: its sound is published, and nothing else of the file.
      s->published = PublishedName(*s, ".wav", false);
      const bool copied = CopySound(in, size, &file, &error);
      ::close(in);
      if (!copied || !PutInPlace(sub, BaseName(s->published), &file, &error)) return cannot_write();
      w.ok = true;
      return w;
    }
    ::close(in);
    if (!done) return cannot_convert();
  }
  named(HeadOf(file.fd()));
  ++w.converted;
  if (use_cache) WriteCacheEntryFrom(r.cache_folder, key, file.fd());
  if (!PutInPlace(sub, BaseName(s->published), &file, &error)) return cannot_write();
  w.ok = true;
  return w;
}

// The published file's stamp, when it is a regular file.
bool PublishedStamp(const OutFolder& sub, const std::string& name, FileStamp* stamp) {
  struct stat st;
  if (::fstatat(sub.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return false;
  *stamp = StampOf(st);
  return true;
}

// Converts and writes one material, unless the folder holds its conversion already, as a file
// that nobody touched since it was written (then nothing of it is read but a picture's size).
Written WriteSource(const PublishRequest& r, MediaConverter* converter,
                    const std::atomic<bool>* cancel, FileMemo* memo, const OutFolder& sub,
                    Source* s) {
  const std::string identity = converter->Identity(s->kind);
  const std::string done = "P " + KeyOf(identity, *s, r.lossy);
  FileStamp stamp;
  if (memo && !identity.empty()) {
    for (const std::string& published : NamesOf(*s, r.lossy)) {
      const std::string name = BaseName(published);
      if (!PublishedStamp(sub, name, &stamp) || memo->Find(stamp) != done) continue;
      std::string head(30, '\0');
      long long size = 0;
      const int fd = s->kind == Material::Bitmap ? sub.OpenRegular(name, &size) : -1;
      const bool sized = fd >= 0 && ::pread(fd, head.data(), head.size(), 0) == 30 &&
                         PublishedPictureSize(head, &s->width, &s->height);
      if (fd >= 0) ::close(fd);
      if (s->kind != Material::Bitmap || sized) {
        s->published = published;
        Written w;
        w.ok = true;
        ++w.cached;
        return w;
      }
    }
  }
  Written w = Convert(r, converter, cancel, sub, s);
  if (w.ok && memo && !identity.empty() && PublishedStamp(sub, BaseName(s->published), &stamp))
    memo->Keep(stamp, done);
  return w;
}

// The order the jobs take the materials in: the longest work first (songs, then sounds, then
// pictures, each the largest first), so that no long song starts last.
std::vector<std::size_t> WorkOrder(const std::vector<Source>& sources) {
  std::vector<std::size_t> order(sources.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto rank = [](Material kind) {
    return kind == Material::Midi ? 0 : kind == Material::Wave ? 1 : 2;
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Source &x = sources[a], &y = sources[b];
    if (rank(x.kind) != rank(y.kind)) return rank(x.kind) < rank(y.kind);
    return x.size > y.size;
  });
  return order;
}

// Converts and writes every material, as many at a time as there are converters. Each result
// depends on its material alone, so the folder is the same whatever order the jobs finish in. A
// failure stops the jobs; of the materials that failed, the first in scene order is said.
bool WriteAll(const PublishRequest& r, const OutFolder* subs, FileMemo* memo, Collected* c,
              PublishReport* report) {
  std::vector<MediaConverter*> converters = {r.converter};
  converters.insert(converters.end(), r.more_converters.begin(), r.more_converters.end());
  const std::vector<std::size_t> order = WorkOrder(c->sources);
  std::vector<Written> results(c->sources.size());
  std::atomic<bool> stop = false;
  std::atomic<std::size_t> next = 0;
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0;
  // In the work order: which materials a job is converting now.
  std::vector<char> busy(order.size(), 0);
  const std::size_t count = std::min(converters.size(), std::max<std::size_t>(order.size(), 1));
  std::size_t running = count;
  auto job = [&](MediaConverter* converter) {
    for (;;) {
      const std::size_t at = next++;
      if (at >= order.size() || stop) break;
      Source& s = c->sources[order[at]];
      {
        std::lock_guard lock(mutex);
        busy[at] = 1;
        changed.notify_all();
      }
      Written w =
          WriteSource(r, converter, &stop, memo, subs[s.kind == Material::Bitmap ? 0 : 1], &s);
      if (!w.ok) stop = true;
      std::lock_guard lock(mutex);
      results[order[at]] = std::move(w);
      busy[at] = 0;
      ++done;
      changed.notify_all();
    }
    std::lock_guard lock(mutex);
    --running;
    changed.notify_all();
  };
  // Threads of their own, one per converter, not a worker's: each keeps its converter (a
  // synthesizer, an encoder) to itself, and they live for this one publishing, in vemoc too.
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < count; ++i) threads.emplace_back(job, converters[i]);
  // This thread tells the progress and passes a cancel on to the jobs, whose long renders watch
  // only their own flag.
  {
    std::unique_lock lock(mutex);
    int told = 0;
    std::size_t told_busy = order.size();
    while (running > 0) {
      changed.wait_for(lock, std::chrono::milliseconds(50));
      if (r.cancel && r.cancel->load()) stop = true;
      const std::size_t first_busy =
          static_cast<std::size_t>(std::find(busy.begin(), busy.end(), 1) - busy.begin());
      if ((done != told || first_busy != told_busy) && r.progress) {
        told = done;
        told_busy = first_busy;
        std::string converting;
        if (first_busy < order.size()) {
          // A CP932 trail byte is never '/': the last one parts the name from its folder.
          const std::string& path = c->sources[order[first_busy]].path;
          converting = Cp932ToShown(std::string_view(path).substr(path.rfind('/') + 1));
        }
        lock.unlock();
        r.progress(told, static_cast<int>(c->sources.size()) + 1, converting);
        lock.lock();
      }
    }
  }
  for (std::thread& t : threads) t.join();
  for (const Written& w : results) {
    report->converted += w.converted;
    report->cached += w.cached;
  }
  if (r.cancel && r.cancel->load()) {
    report->cancelled = true;
    return false;
  }
  for (const Written& w : results)
    if (!w.ok && !w.message.empty()) {
      report->Say(w.message, GENERATOR_TITLE);
      return false;
    }
  for (const Written& w : results)
    if (!w.ok) {
      report->cancelled = true;
      return false;
    }
  return true;
}

// The set keeps the names sorted and single, so equal names give equal bytes, which the caller's
// Holds test depends on.
std::string MarkerText(const std::set<std::string>& names) {
  std::string text = std::string(kMarkerHead) + "\r\n";
  for (const std::string& n : names) text += n + "\r\n";
  return text;
}

// Whether an empty folder or one holding only what a writer broken off left.
bool IsUnused(const OutFolder& folder) {
  if (folder.IsEmpty()) return true;
  folder.RemoveLeftovers();
  return folder.IsEmpty();
}

// The folder rule: a folder may be published into when it is empty or holds the marker (whose
// listed files come back in *listed). The marker is read only as a regular file, not a link.
bool FolderRule(const OutFolder& folder, const std::string& shown, std::vector<std::string>* listed,
                std::string* message) {
  listed->clear();
  std::string marker;
  if (folder.Read(PUBLISH_MARKER, 1 << 20, &marker) &&
      marker.rfind(std::string(kMarkerHead) + "\r\n", 0) == 0) {
    std::size_t at = sizeof kMarkerHead - 1 + 2;
    while (at < marker.size()) {
      std::size_t end = marker.find("\r\n", at);
      if (end == std::string::npos) break;
      std::string name = marker.substr(at, end - at);
      if (IsPublishedName(name)) listed->push_back(name);
      at = end + 2;
    }
    return true;
  }
  if (IsUnused(folder)) return true;
  *message = Tr("Webページの書き出し先のフォルダには、ほかのファイルがあるので、書き込みません。"
                "空のフォルダか、前にWebページを書き出したフォルダを選んでください。") +
             "\n" + shown;
  return false;
}

std::string HashedName(std::string_view name, std::string_view bytes) {
  auto [stem, end] = StemAndEnd(name);
  return std::string(stem) + "-" + Stem(Sha256Hex(bytes)) + std::string(end);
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
                       std::string_view first_picture,
                       const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out(page);
  for (const auto& [name, published] : files) ReplaceAll(&out, "@" + name + "@", published);
  ReplaceAll(&out, "@FIRST_PICTURE@", HtmlEscaped(first_picture));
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

bool PublishedPictureSize(std::string_view head, int* width, int* height) {
  auto be32 = [&head](std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(head[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(head[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(head[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(head[at + 3]));
  };
  uint32_t w = 0, h = 0;
  if (head.size() >= 24 && head.substr(0, 8) == "\x89PNG\r\n\x1a\n" &&
      head.substr(12, 4) == "IHDR") {
    w = be32(16);
    h = be32(20);
  } else if (head.size() >= 25 && IsWebp(head) && head.substr(12, 4) == "VP8L" &&
             head[20] == '\x2f') {
    // The lossless bit stream: 14 bits of width less one, 14 of height less one.
    const uint32_t bits =
        Le24(head, 21) | static_cast<uint32_t>(static_cast<unsigned char>(head[24])) << 24;
    w = (bits & 0x3fff) + 1;
    h = ((bits >> 14) & 0x3fff) + 1;
  } else if (head.size() >= 30 && IsWebp(head) && head.substr(12, 4) == "VP8 " &&
             head.substr(23, 3) == "\x9d\x01\x2a") {
    // The key frame's header: 14 bits of width, 14 of height (two bits of scale above each).
    w = Le16(head, 26) & 0x3fff;
    h = Le16(head, 28) & 0x3fff;
  } else if (head.size() >= 30 && IsWebp(head) && head.substr(12, 4) == "VP8X") {
    w = Le24(head, 24) + 1;
    h = Le24(head, 27) + 1;
  }
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

int DefaultPublishJobs() {
  if (const char* env = std::getenv("VEMO_JOBS"); env && *env) {
    char* end = nullptr;
    const long jobs = std::strtol(env, &end, 10);
    if (*end == '\0' && jobs >= 1 && jobs <= 256) return static_cast<int>(jobs);
  }
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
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

namespace {

PublishReport PublishUnguarded(const PublishRequest& r) {
  PublishReport report;
  report.ok = false;
  if (r.scenes[1].Picture.Name.empty()) {
    report.Say(Tr(kNoStartPicture), GENERATOR_TITLE);
    return report;
  }
  const std::string shown = Shown(r.folder);
  std::string native, error, message;
  if (!NativePath(r.folder, &native)) {
    report.Say(Tr("Webページの書き出し先のフォルダ名を扱えません。") + "\n" + shown,
               GENERATOR_TITLE);
    return report;
  }
  // Nothing is written before the folder rule and every material are checked.
  OutFolder out;
  bool exists = out.Open(native, false, &error);
  if (!exists) {
    struct stat st;
    if (::lstat(native.c_str(), &st) == 0 || errno != ENOENT) {
      const bool folder = ::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode);
      report.Say(folder
                     ? Tr("Webページの書き出し先を調べられません。") + "\n" + shown + "\n" + error
                     : Tr("Webページの書き出し先がフォルダではありません。") + "\n" + shown,
                 GENERATOR_TITLE);
      return report;
    }
  }
  std::vector<std::string> old_names;
  if (exists && !FolderRule(out, shown, &old_names, &message)) {
    report.Say(message, GENERATOR_TITLE);
    return report;
  }
  Collected c;
  Collect(r, &c);
  FileMemo memo_of_files;
  FileMemo* memo = r.cache_folder.empty() ? nullptr : &memo_of_files;
  if (memo) memo->Read(r.cache_folder);
  for (Source& s : c.sources) {
    if (r.cancel && r.cancel->load()) {
      report.cancelled = true;
      return report;
    }
    if (!CheckSource(&s, memo, &message)) {
      report.Say(message, GENERATOR_TITLE);
      return report;
    }
  }

  auto fail = [&](const std::string& path, const std::string& why) {
    report.Say(Tr("Webページを書き込めませんでした。") + "\n" + Shown(path) + "\n" + why,
               GENERATOR_TITLE);
    return report;
  };
  if (!exists && !out.Open(native, true, &error)) return fail(r.folder, error);
  // What this publishing added, taken away again when it stops before the page is in place: a
  // refused or broken-off publishing leaves the folder as it found it.
  bool had_marker = false;
  std::set<std::string> added;
  bool made_sub[2] = {false, false};
  struct Undo {
    std::function<void()> run;
    ~Undo() {
      if (run) run();
    }
  } undo;
  const std::set<std::string> old_set(old_names.begin(), old_names.end());
  undo.run = [&] {
    for (const std::string& name : added) {
      if (old_set.count(name)) continue;
      const std::size_t slash = name.find('/');
      OutFolder sub;
      if (slash == std::string::npos)
        out.Remove(name);
      else if (out.OpenSub(name.substr(0, slash), false, &sub, &error))
        sub.Remove(name.substr(slash + 1));
    }
    if (had_marker) {
      NewFile file;
      std::string why;
      if (file.Create(out, &why) && file.Write(MarkerText(old_set), &why))
        file.Commit(PUBLISH_MARKER, &why);
    } else {
      out.Remove(PUBLISH_MARKER);
    }
    for (int i = 0; i < 2; ++i)
      if (made_sub[i]) ::unlinkat(out.fd(), i == 0 ? kPictures : kSounds, AT_REMOVEDIR);
    if (!exists) ::rmdir(native.c_str());
  };
  bool busy = false;
  if (!out.TryLock(&busy, &error)) {
    if (!busy) return fail(r.folder, error);
    report.Say(
        Tr("Webページの書き出し先のフォルダには、いま別の書き出しが書き込んでいるので、書き込"
           "みません。それが終わってから、もう一度書き出してください。") +
            "\n" + shown,
        GENERATOR_TITLE);
    return report;
  }
  // Under the lock, the rule once more: another publishing may have written meanwhile.
  if (!FolderRule(out, shown, &old_names, &message)) {
    report.Say(message, GENERATOR_TITLE);
    return report;
  }
  out.RemoveLeftovers();
  for (const char* sub_name : {kPictures, kSounds}) {
    OutFolder sub;
    if (out.OpenSub(sub_name, false, &sub, &error)) sub.RemoveLeftovers();
  }
  {
    std::string marker;
    had_marker = out.Read(PUBLISH_MARKER, 1 << 20, &marker);
  }

  std::vector<std::pair<std::string, std::string>> player;   // (name, bytes) but index.html
  std::vector<std::pair<std::string, std::string>> renamed;  // (name, published name)
  std::string_view page_template;
  for (const PlayerFile& f : PlayerFiles()) {
    if (std::string_view(f.name) == "index.html") {
      page_template = f.bytes;
      continue;
    }
    player.emplace_back(HashedName(f.name, f.bytes), std::string(f.bytes));
    renamed.emplace_back(f.name, player.back().first);
  }
  std::set<std::string> new_names = {kPage};
  for (const auto& [name, bytes] : player) new_names.insert(name);
  // A material's name is known once it is converted; until then it may be any of its names.
  std::set<std::string> may_be = new_names;
  for (const Source& s : c.sources)
    for (std::string& name : NamesOf(s, r.lossy)) may_be.insert(std::move(name));
  auto write_marker = [&](const std::set<std::string>& names) {
    const std::string text = MarkerText(names);
    NewFile file;
    return out.Holds(PUBLISH_MARKER, text) ||
           (file.Create(out, &error) && file.Write(text, &error) &&
            file.Commit(PUBLISH_MARKER, &error));
  };
  // The marker first, naming every file that may be there, so that a publishing broken off
  // halfway leaves a folder that the next one recognises and tidies.
  std::set<std::string> both = may_be;
  both.insert(old_names.begin(), old_names.end());
  added = may_be;
  if (!write_marker(both)) return fail(r.folder + "/" + PUBLISH_MARKER, error);

  OutFolder subs[2];
  const char* const kSubs[2] = {kPictures, kSounds};
  for (int i = 0; i < 2; ++i) {
    bool used = false;
    for (const Source& s : c.sources) used = used || (s.kind == Material::Bitmap) == (i == 0);
    struct stat st;
    made_sub[i] = used && ::fstatat(out.fd(), kSubs[i], &st, AT_SYMLINK_NOFOLLOW) != 0;
    if (used && !out.OpenSub(kSubs[i], true, &subs[i], &error))
      return fail(r.folder + "/" + kSubs[i], error);
  }
  const int total = static_cast<int>(c.sources.size()) + 1;
  if (!WriteAll(r, subs, memo, &c, &report)) return report;
  for (const Source& s : c.sources) new_names.insert(s.published);

  auto source_of = [&c](const std::string& path, Material kind) -> const Source* {
    auto it = c.index.find({path, kind});
    return it == c.index.end() ? nullptr : &c.sources[it->second];
  };
  const std::string script = ScenarioScript(
      r.scenes, r.settings, r.twips_x, r.twips_y,
      [&](const std::string& path, Material kind) {
        const Source* s = source_of(path, kind);
        return s ? s->published : std::string();
      },
      [&](const std::string& path, int* w, int* h) {
        if (const Source* s = source_of(path, Material::Bitmap)) {
          *w = s->width;
          *h = s->height;
        }
      });
  player.emplace_back(HashedName(kScenarioFile, script), script);
  renamed.emplace_back(kScenarioFile, player.back().first);
  new_names.insert(player.back().first);
  added.insert(player.back().first);
  const FilePath first = DescribeScene(r.scenes, r.settings, 1, r.twips_x, r.twips_y).Picture;
  const Source* picture = source_of(FullPath(first), Material::Bitmap);
  const std::string page = PlayerPage(page_template, Cp932ToUtf8Lossy(r.settings.Title),
                                      picture ? picture->published : std::string(), renamed);

  both.insert(player.back().first);
  if (!write_marker(both)) return fail(r.folder + "/" + PUBLISH_MARKER, error);
  // The player and the scenes under names of their own content, then the page that names them:
  // until index.html is renamed into place the folder is the old page, after it the new one.
  player.emplace_back(kPage, page);
  for (const auto& [name, bytes] : player) {
    NewFile file;
    if (!out.Holds(name, bytes) &&
        !(file.Create(out, &error) && file.Write(bytes, &error) && file.Commit(name, &error)))
      return fail(r.folder + "/" + name, error);
  }
  // The new page is in place: from here on nothing is taken back.
  undo.run = nullptr;
  for (const std::string& name : old_names) {
    if (new_names.count(name)) continue;
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
      out.Remove(name);
      continue;
    }
    // Only inside a real folder of the page: never through a link put in its place.
    OutFolder sub;
    if (out.OpenSub(name.substr(0, slash), false, &sub, &error)) sub.Remove(name.substr(slash + 1));
  }
  // A folder of the old page that the new one does not use goes once it is empty.
  for (int i = 0; i < 2; ++i)
    if (!subs[i].IsOpen()) ::unlinkat(out.fd(), kSubs[i], AT_REMOVEDIR);
  if (!write_marker(new_names)) return fail(r.folder + "/" + PUBLISH_MARKER, error);
  if (memo) memo->Write(r.cache_folder);
  if (!r.cache_folder.empty()) TrimCache(r.cache_folder, r.cache_limit);

  for (const Source& s : c.sources) report.materials.push_back({s.published, s.path});
  report.messages.insert(report.messages.begin(), c.faulty_jumps.begin(), c.faulty_jumps.end());
  report.ok = true;
  if (r.progress) r.progress(total, total, {});
  return report;
}

// One file or a zip: the page is published into a folder of its own in the system's temporary
// folder (with the cache, as any), then made into the one file and put in place by rename.
PublishReport PublishAsFile(const PublishRequest& r) {
  PublishReport report;
  report.ok = false;
  const std::string shown = Shown(r.folder);
  std::string native, error;
  if (!NativePath(r.folder, &native) || native.empty() || native.back() == '/') {
    report.Say(Tr("Webページの書き出し先のファイル名を扱えません。") + "\n" + shown,
               GENERATOR_TITLE);
    return report;
  }
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    report.Say(Tr("Webページの書き出し先がファイルではありません。") + "\n" + shown,
               GENERATOR_TITLE);
    return report;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string work = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vemo-publish-XXXXXX";
  if (!::mkdtemp(work.data())) {
    report.Say(
        Tr("Webページを書き込めませんでした。") + "\n" + Shown(work) + "\n" + ReasonText(errno),
        GENERATOR_TITLE);
    return report;
  }
  struct Remove {
    std::string path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remove{work};
  PublishRequest inner = r;
  inner.form = PublishForm::Folder;
  inner.folder = work;
  report = PublishUnguarded(inner);
  if (!report.ok) return report;
  report.ok = false;
  auto fail = [&](const std::string& why) {
    report.Say(Tr("Webページを書き込めませんでした。") + "\n" + shown + "\n" + why,
               GENERATOR_TITLE);
    return report;
  };
  OutFolder page;
  if (!page.Open(work, false, &error)) return fail(error);
  // The file goes where the user named it: its folder is made as a page's would be.
  const std::size_t slash = native.rfind('/');
  OutFolder target;
  if (!target.Open(slash == 0 ? "/" : native.substr(0, slash), true, &error)) return fail(error);
  const std::string name = native.substr(slash + 1);
  NewFile file;
  if (!file.Create(target, &error)) return fail(error);
  if (r.form == PublishForm::SingleFile) {
    std::string html;
    if (!OneFilePage(page, MAX_SINGLE_FILE_BYTES, &html, &error)) {
      if (error == OneFileTooLargeText(MAX_SINGLE_FILE_BYTES)) {
        report.Say(Tr("Webページを1つのファイルにすると %1 を超えるので、書き出しません。フォルダか"
                      "zipに書き出してください。",
                      {MAX_SINGLE_FILE_TEXT}) +
                       "\n" + shown,
                   GENERATOR_TITLE);
        return report;
      }
      return fail(error);
    }
    if (!file.Write(html, &error)) return fail(error);
  } else if (!r.zip || !r.zip(work, file.fd(), &error)) {
    return fail(r.zip ? error : Tr("zipを書き出す手段がありません"));
  }
  if (!file.Commit(name, &error)) return fail(error);
  report.ok = true;
  return report;
}

}  // namespace

PublishForm FormOfOutput(std::string_view path) {
  auto ends = [&](std::string_view end) {
    if (path.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - end.size() + i])) != end[i])
        return false;
    return true;
  };
  if (ends(".html") || ends(".htm")) return PublishForm::SingleFile;
  if (ends(".zip")) return PublishForm::Zip;
  return PublishForm::Folder;
}

PublishReport Publish(const PublishRequest& request) {
  // A picture is decoded whole: one too large for the memory left is a message, never an end
  // of the program (what was written is taken back on the way out).
  try {
    if (request.form != PublishForm::Folder) return PublishAsFile(request);
    return PublishUnguarded(request);
  } catch (const std::bad_alloc&) {
    PublishReport report;
    report.ok = false;
    report.Say(Tr("メモリが足りないので、Webページを書き出せませんでした。"), GENERATOR_TITLE);
    return report;
  }
}

}  // namespace vemo
