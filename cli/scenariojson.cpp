// The scenario as JSON with UTF-8 texts, and back: export and import of vemoc.
#include "cli/scenariojson.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/cp932.h"
#include "base/tr.h"
#include "model/project.h"
#include "model/scenario.h"
#include "model/stored.h"

namespace vemo::cli {

// Keeps the keys in the order written: settings first, then the scenes.
using json = nlohmann::ordered_json;

namespace {

const char kHex[] = "0123456789abcdef";

// UTF-8 when that gives the same bytes back, else the bytes themselves: some CP932 characters
// have two codes that share one Unicode character.
json TextJson(const std::string& cp932) {
  // Converting without an error is not enough: the text must come back as the very same bytes, or
  // an export followed by an import would change the scenario.
  std::string utf8, back;
  if (Cp932ToUtf8(cp932, &utf8) && Utf8ToCp932(utf8, &back) && back == cp932) return utf8;
  std::string hex;
  // unsigned char matters: a plain char may be negative from 0x80 up and would index before kHex.
  // The byte 0x83 gives kHex[8] and kHex[3], so "83".
  for (unsigned char c : cp932) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return json{{"cp932", hex}};
}

// The two parts are converted separately, so a folder in the cp932 form can stand beside a name in
// plain text.
json PathJson(const FilePath& p) {
  return json{{"dir", TextJson(p.Dir)}, {"name", TextJson(p.Name)}};
}

// Import fails with a message naming the place of the first thing it cannot take.
struct Refusal {
  // Thrown from any depth of the readers below and caught in ReadScenarioJson, which hands the
  // text to its caller.
  std::string text;
};

// Takes capital letters as well, though export writes small ones. -1 marks any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// How a message about the value at where begins.
std::string Place(const std::string& where) { return where.empty() ? "" : where + ": "; }

// An object of the format holds only its own keys, and those it cannot do without.
void CheckKeys(const json& object, const std::string& where,
               std::initializer_list<std::string_view> known,
               std::initializer_list<std::string_view> required = {}) {
  // Unknown keys are looked for before missing ones, so a misspelt required key is reported by the
  // name that was written, not as missing.
  for (const auto& [key, value] : object.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      throw Refusal{Place(where) + Tr("unknown key \"%1\"", {key})};
  for (std::string_view key : required)
    if (!object.contains(key)) throw Refusal{Place(where) + Tr("missing key \"%1\"", {key})};
}

std::string Key(const std::string& where, const char* key) {
  return where.empty() ? key : where + "." + key;
}

// Reads both forms that TextJson writes: a plain string, or an object whose only key is cp932. An
// object whose cp932 is not a string ends in the last refusal, like a number or an array.
std::string TextFrom(const json& j, const std::string& where) {
  std::string out;
  if (j.is_object()) CheckKeys(j, where, {"cp932"}, {"cp932"});
  if (j.is_string()) {
    if (!Utf8ToCp932(j.get<std::string>(), &out))
      throw Refusal{where + ": " + Tr("CP932 で表せない文字が含まれています。")};
  } else if (j.is_object() && j.contains("cp932") && j["cp932"].is_string()) {
    std::string hex = j["cp932"].get<std::string>();
    // An even length is what lets the loop read hex[i + 1] without running past the digits.
    if (hex.size() % 2 != 0) throw Refusal{where + ": " + Tr("cp932 の16進数が正しくありません。")};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0)
        throw Refusal{where + ": " + Tr("cp932 の16進数が正しくありません。")};
      // "83" gives 8 * 16 + 3 = 131, the byte 0x83.
      out += static_cast<char>(high * 16 + low);
    }
  } else {
    throw Refusal{where + ": " + Tr("文字列ではありません。")};
  }
  // Stands after both branches, so bytes given as hexadecimal are held to the same rule as plain
  // text: "22", a double quote, is refused too.
  if (!IsHoldableText(out))
    throw Refusal{where + ": " +
                  Tr("プロジェクトファイルに書けない文字（二重引用符、改行、制御文字、CP932 "
                     "の文字でないバイト）が含まれています。")};
  return out;
}

// Both keys may be left out, and the missing part stays empty. A caller that needs a name, as for
// a scene's picture, checks that itself.
FilePath PathFrom(const json& j, const std::string& where) {
  if (!j.is_object())
    throw Refusal{where + ": " + Tr("dir と name のオブジェクトではありません。")};
  CheckKeys(j, where, {"dir", "name"});
  FilePath path;
  if (j.contains("dir")) path.Dir = TextFrom(j["dir"], where + ".dir");
  if (j.contains("name")) path.Name = TextFrom(j["name"], where + ".name");
  return path;
}

// Range-checked before it is narrowed: an unsigned number read as signed would wrap.
int16_t NumberFrom(const json& j, const std::string& where, int low = -32768, int high = 32767) {
  // Stays false for whatever is not an integer, so 1.0, "1" and true are refused.
  bool fits = false;
  if (j.is_number_unsigned()) {
    std::uint64_t v = j.get<std::uint64_t>();
    // A negative high would turn into a huge unsigned limit, hence the test before the cast. With
    // the default range 65535 is refused here, where narrowing alone would have made it -1.
    fits = high >= 0 && v <= static_cast<std::uint64_t>(high) && static_cast<long long>(v) >= low;
  } else if (j.is_number_integer()) {
    fits = j.get<long long>() >= low && j.get<long long>() <= high;
  }
  if (!fits)
    throw Refusal{
        where + ": " +
        Tr("%1 から %2 の整数ではありません。", {std::to_string(low), std::to_string(high)})};
  return static_cast<int16_t>(j.get<long long>());
}

// A coordinate or time in twips that the project file stores in pixels of `factor` twips: it must
// read back as it is kept.
int16_t StoredFrom(const json& j, const std::string& where, int factor) {
  int16_t value = NumberFrom(j, where);
  if (!FitsStoredCoordinate(value, factor))
    throw Refusal{where + ": " +
                  Tr("%1 は 1 ピクセル %2 twips のプロジェクトファイルから読み戻せません。",
                     {std::to_string(value), std::to_string(factor)})};
  return value;
}

// The format nests seven levels deep (a folder's cp932 form inside a zone's material); anything
// much deeper is refused before the recursive parser sees it.
constexpr int kMaxDepth = 16;

bool NestsTooDeep(const std::string& text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Skips the character after a backslash, so an escaped quote does not end the string and a
      // bracket behind it is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Sixteen open brackets pass, the seventeenth is refused.
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      // A closing bracket too many makes the depth negative. That does no harm to the limit: the
      // text is invalid by that point, and the parser goes no further.
      --depth;
    }
  }
  return false;
}

// Writes into gSettings and gScenes as it reads, with no copy to fall back on. It relies on
// NewProject having run, since keys left out are simply not touched.
void ReadScenario(const json& doc) {
  if (!doc.is_object()) throw Refusal{Tr("JSON の一番外側がオブジェクトではありません。")};
  CheckKeys(doc, "", {"settings", "scenes"}, {"settings", "scenes"});
  // Indexing a const json with a key it lacks is not allowed, so CheckKeys has to confirm the
  // required keys first. Optional ones are asked for with contains before they are read.
  const json& settings = doc["settings"];
  if (!settings.is_object())
    throw Refusal{std::string("settings: ") + Tr("オブジェクトではありません。")};
  CheckKeys(settings, "settings",
            {"title", "creator", "comment", "noPath", "zoneSound", "outOfZoneSound"});
  // A key that is left out keeps the value of a new project.
  auto text = [&settings](const char* key, std::string* out) {
    if (settings.contains(key)) *out = TextFrom(settings[key], Key("settings", key));
  };
  auto path = [&settings](const char* key, FilePath* out) {
    if (settings.contains(key)) *out = PathFrom(settings[key], Key("settings", key));
  };
  text("title", &gSettings.Title);
  text("creator", &gSettings.Creator);
  text("comment", &gSettings.Comment);
  if (settings.contains("noPath"))
    gSettings.NoPath = NumberFrom(settings["noPath"], "settings.noPath");
  path("zoneSound", &gSettings.ZoneSound);
  path("outOfZoneSound", &gSettings.OutOfZoneSound);

  const json& scenes = doc["scenes"];
  if (!scenes.is_array()) throw Refusal{std::string("scenes: ") + Tr("配列ではありません。")};
  bool seen[MAX_SCENE + 1] = {};
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const json& s = scenes[i];
    std::string where = "scenes[" + std::to_string(i) + "]";
    if (!s.is_object()) throw Refusal{where + ": " + Tr("オブジェクトではありません。")};
    CheckKeys(s, where, {"number", "picture", "zones"}, {"number", "picture"});
    // The range makes n a valid index for both seen and gScenes, whose entry 0 is not a scene of
    // the format.
    int n = NumberFrom(s["number"], where + ".number", 1, MAX_SCENE);
    if (seen[n])
      throw Refusal{where + ": " + Tr("シーン %1 が二度あります。", {std::to_string(n)})};
    seen[n] = true;
    Scene& scene = gScenes[n];
    scene.Picture = PathFrom(s["picture"], where + ".picture");
    // Export leaves out scenes without a picture name, so one taken here would vanish at the next
    // export.
    if (scene.Picture.Name.empty())
      throw Refusal{where + ".picture: " + Tr("画像のファイル名がありません。")};
    if (!s.contains("zones")) continue;
    const json& zones = s["zones"];
    if (!zones.is_array()) throw Refusal{where + ".zones: " + Tr("配列ではありません。")};
    // Made anew for each scene: slot 3 may occur in two scenes, but not twice in one.
    bool slot_seen[MAX_ZONE + 1] = {};
    for (std::size_t j = 0; j < zones.size(); ++j) {
      const json& z = zones[j];
      std::string at = where + ".zones[" + std::to_string(j) + "]";
      if (!z.is_object()) throw Refusal{at + ": " + Tr("オブジェクトではありません。")};
      CheckKeys(z, at, {"slot", "command", "material", "rect", "jump"}, {"slot", "command"});
      int k = NumberFrom(z["slot"], at + ".slot", 0, MAX_ZONE);
      if (slot_seen[k])
        throw Refusal{at + ": " + Tr("ゾーン %1 が二度あります。", {std::to_string(k)})};
      slot_seen[k] = true;
      Zone& zone = scene.Zones[k];
      zone.Command = NumberFrom(z["command"], at + ".command");
      // CMD_NONE marks an unused slot, which export skips, so the rest of such an entry would be
      // lost.
      if (zone.Command == CMD_NONE)
        throw Refusal{at + ".command: " + Tr("0 のゾーンは書けません。")};
      if (z.contains("material")) zone.Material = PathFrom(z["material"], at + ".material");
      if (z.contains("rect")) {
        const json& rect = z["rect"];
        if (!rect.is_array() || rect.size() != 4)
          throw Refusal{at + ".rect: " + Tr("4 つの整数の配列ではありません。")};
        // Horizontal values are checked with the horizontal twips, vertical ones with the
        // vertical, as the two may differ. Both globals must hold their final values before the
        // import.
        zone.X1 = StoredFrom(rect[0], at + ".rect[0]", gTwipsPerPixelX);
        zone.Y1 = StoredFrom(rect[1], at + ".rect[1]", gTwipsPerPixelY);
        zone.X2 = StoredFrom(rect[2], at + ".rect[2]", gTwipsPerPixelX);
        zone.Y2 = StoredFrom(rect[3], at + ".rect[3]", gTwipsPerPixelY);
      }
      // A zone without a jump gets 1, whatever the slot held before. A jump that is given is held
      // only to the 16-bit range, not to the scene numbers.
      zone.Jump = z.contains("jump") ? NumberFrom(z["jump"], at + ".jump") : int16_t{1};
    }
  }
}

}  // namespace

// Only scenes with a picture name are written, so a place in the array is not a scene number: if
// scenes 1 and 5 have pictures, scene 5 is scenes[1] and carries its number in the entry.
std::string ScenarioJson() {
  json scenes = json::array();
  for (int n = 1; n <= MAX_SCENE; ++n) {
    const Scene& scene = gScenes[n];
    if (scene.Picture.Name.empty()) continue;
    json zones = json::array();
    for (int k = 0; k <= MAX_ZONE; ++k) {
      const Zone& z = scene.Zones[k];
      if (z.Command == CMD_NONE) continue;
      // The library makes an object of a braced list whose items are all pairs starting with a
      // string, and an array of other lists. So this becomes an object and rect an array of four
      // numbers.
      zones.push_back({{"slot", k},
                       {"command", z.Command},
                       {"material", PathJson(z.Material)},
                       {"rect", {z.X1, z.Y1, z.X2, z.Y2}},
                       {"jump", z.Jump}});
    }
    scenes.push_back({{"number", n}, {"picture", PathJson(scene.Picture)}, {"zones", zones}});
  }
  json doc = {{"settings",
               {{"title", TextJson(gSettings.Title)},
                {"creator", TextJson(gSettings.Creator)},
                {"comment", TextJson(gSettings.Comment)},
                {"noPath", gSettings.NoPath},
                {"zoneSound", PathJson(gSettings.ZoneSound)},
                {"outOfZoneSound", PathJson(gSettings.OutOfZoneSound)}}},
              {"scenes", scenes}};
  // dump throws on text that is not valid UTF-8, which is why texts of the model enter the
  // document through TextJson.
  return doc.dump(2);
}

bool ReadScenarioJson(const std::string& text, std::string* refusal) {
  if (NestsTooDeep(text)) {
    *refusal =
        Tr("nested more than %1 levels deep, which no scenario needs", {std::to_string(kMaxDepth)});
    return false;
  }
  // The false turns exceptions off: broken JSON comes back as a discarded value, tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *refusal = Tr("not valid JSON");
    return false;
  }
  // Comes only after the text has parsed, so the two refusals above leave the model untouched.
  // From here on the old scenario is gone, even when ReadScenario refuses.
  NewProject();
  try {
    ReadScenario(doc);
  } catch (const Refusal& r) {
    *refusal = r.text;
    return false;
  } catch (const json::exception&) {
    // The library's words name its own types: ours say what was expected.
    *refusal = Tr("not the shape of JSON that export prints");
    return false;
  }
  return true;
}

}  // namespace vemo::cli
