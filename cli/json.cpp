// vemoc export and import: the scenario as JSON with UTF-8 texts.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "rules/rules.h"

namespace vemo::cli {

// Keeps the keys in the order written: settings first, then the scenes.
using json = nlohmann::ordered_json;

namespace {

const char kHex[] = "0123456789abcdef";

// UTF-8 when that gives the same bytes back, else the bytes themselves: some CP932 characters
// have two codes that share one Unicode character.
json TextJson(const std::string& cp932) {
  std::string utf8, back;
  if (Cp932ToUtf8(cp932, &utf8) && Utf8ToCp932(utf8, &back) && back == cp932) return utf8;
  std::string hex;
  for (unsigned char c : cp932) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return json{{"cp932", hex}};
}

json PathJson(const FilePath& p) {
  return json{{"dir", TextJson(p.Dir)}, {"name", TextJson(p.Name)}};
}

// Import fails with a message naming the place of the first thing it cannot take.
struct Refusal {
  std::string text;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string TextFrom(const json& j, const std::string& where) {
  std::string out;
  if (j.is_null()) return out;
  if (j.is_string()) {
    if (!Utf8ToCp932(j.get<std::string>(), &out))
      throw Refusal{where + ": CP932 で表せない文字が含まれています。"};
  } else if (j.is_object() && j.contains("cp932") && j["cp932"].is_string()) {
    std::string hex = j["cp932"].get<std::string>();
    if (hex.size() % 2 != 0) throw Refusal{where + ": cp932 の16進数が正しくありません。"};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0) throw Refusal{where + ": cp932 の16進数が正しくありません。"};
      out += static_cast<char>(high * 16 + low);
    }
  } else {
    throw Refusal{where + ": 文字列ではありません。"};
  }
  if (!IsHoldableText(out))
    throw Refusal{where +
                  ": プロジェクトファイルに書けない文字（二重引用符、改行、制御文字、CP932 "
                  "の文字でないバイト）が含まれています。"};
  return out;
}

FilePath PathFrom(const json& j, const std::string& where) {
  if (j.is_null()) return {};
  if (!j.is_object()) throw Refusal{where + ": dir と name のオブジェクトではありません。"};
  return {TextFrom(j.value("dir", json()), where + ".dir"),
          TextFrom(j.value("name", json()), where + ".name")};
}

// Range-checked before it is narrowed: an unsigned number read as signed would wrap.
int16_t NumberFrom(const json& j, const std::string& where, int low = -32768, int high = 32767) {
  bool fits = false;
  if (j.is_number_unsigned()) {
    std::uint64_t v = j.get<std::uint64_t>();
    fits = high >= 0 && v <= static_cast<std::uint64_t>(high) && static_cast<long long>(v) >= low;
  } else if (j.is_number_integer()) {
    fits = j.get<long long>() >= low && j.get<long long>() <= high;
  }
  if (!fits)
    throw Refusal{where + ": " + std::to_string(low) + " から " + std::to_string(high) +
                  " の整数ではありません。"};
  return static_cast<int16_t>(j.get<long long>());
}

// A coordinate or time in twips that the project file stores in pixels of `factor` twips: it must
// read back as it is kept.
int16_t StoredFrom(const json& j, const std::string& where, int factor) {
  int16_t value = NumberFrom(j, where);
  if (!FitsStoredCoordinate(value, factor))
    throw Refusal{where + ": " + std::to_string(value) + " は 1 ピクセル " +
                  std::to_string(factor) + " twips のプロジェクトファイルから読み戻せません。"};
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
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

void ReadScenario(const json& doc) {
  if (!doc.is_object()) throw Refusal{"JSON の一番外側がオブジェクトではありません。"};
  json settings = doc.value("settings", json::object());
  if (!settings.is_object()) throw Refusal{"settings: オブジェクトではありません。"};
  gSettings.Title = TextFrom(settings.value("title", json()), "settings.title");
  gSettings.Creator = TextFrom(settings.value("creator", json()), "settings.creator");
  gSettings.Comment = TextFrom(settings.value("comment", json()), "settings.comment");
  gSettings.NoPath = NumberFrom(settings.value("noPath", json(1)), "settings.noPath");
  gSettings.ZoneSound = PathFrom(settings.value("zoneSound", json()), "settings.zoneSound");
  gSettings.OutOfZoneSound =
      PathFrom(settings.value("outOfZoneSound", json()), "settings.outOfZoneSound");

  json scenes = doc.value("scenes", json::array());
  if (!scenes.is_array()) throw Refusal{"scenes: 配列ではありません。"};
  bool seen[MAX_SCENE + 1] = {};
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const json& s = scenes[i];
    std::string where = "scenes[" + std::to_string(i) + "]";
    if (!s.is_object()) throw Refusal{where + ": オブジェクトではありません。"};
    int n = NumberFrom(s.value("number", json()), where + ".number", 1, MAX_SCENE);
    if (seen[n]) throw Refusal{where + ": シーン " + std::to_string(n) + " が二度あります。"};
    seen[n] = true;
    Scene& scene = gScenes[n];
    scene.Picture = PathFrom(s.value("picture", json()), where + ".picture");
    if (scene.Picture.Name.empty())
      throw Refusal{where + ".picture: 画像のファイル名がありません。"};
    json zones = s.value("zones", json::array());
    if (!zones.is_array()) throw Refusal{where + ".zones: 配列ではありません。"};
    bool slot_seen[MAX_ZONE + 1] = {};
    for (std::size_t j = 0; j < zones.size(); ++j) {
      const json& z = zones[j];
      std::string at = where + ".zones[" + std::to_string(j) + "]";
      if (!z.is_object()) throw Refusal{at + ": オブジェクトではありません。"};
      int k = NumberFrom(z.value("slot", json()), at + ".slot", 0, MAX_ZONE);
      if (slot_seen[k]) throw Refusal{at + ": ゾーン " + std::to_string(k) + " が二度あります。"};
      slot_seen[k] = true;
      Zone& zone = scene.Zones[k];
      zone.Command = NumberFrom(z.value("command", json()), at + ".command");
      if (zone.Command == CMD_NONE) throw Refusal{at + ".command: 0 のゾーンは書けません。"};
      zone.Material = PathFrom(z.value("material", json()), at + ".material");
      json rect = z.value("rect", json::array({0, 0, 0, 0}));
      if (!rect.is_array() || rect.size() != 4)
        throw Refusal{at + ".rect: 4 つの整数の配列ではありません。"};
      zone.X1 = StoredFrom(rect[0], at + ".rect[0]", gTwipsPerPixelX);
      zone.Y1 = StoredFrom(rect[1], at + ".rect[1]", gTwipsPerPixelY);
      zone.X2 = StoredFrom(rect[2], at + ".rect[2]", gTwipsPerPixelX);
      zone.Y2 = StoredFrom(rect[3], at + ".rect[3]", gTwipsPerPixelY);
      zone.Jump = NumberFrom(z.value("jump", json(1)), at + ".jump");
    }
  }
}

}  // namespace

int Export(const std::string& file) {
  if (!LoadFromArgument(file)) return kFailed;
  json scenes = json::array();
  for (int n = 1; n <= MAX_SCENE; ++n) {
    const Scene& scene = gScenes[n];
    if (scene.Picture.Name.empty()) continue;
    json zones = json::array();
    for (int k = 0; k <= MAX_ZONE; ++k) {
      const Zone& z = scene.Zones[k];
      if (z.Command == CMD_NONE) continue;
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
  std::string text = doc.dump(2);
  std::printf("%s\n", text.c_str());
  return kOk;
}

int Import(const std::string& json_file, const std::string& project_file) {
  std::string json_path, text, error;
  if (!ModelPath(json_file, &json_path)) return kFailed;
  // Hex forms and JSON's keys make a full scenario a few times larger than its project file.
  if (!ReadWholeFile(json_path, &text, &error, 4 * MAX_READ_BYTES)) {
    Complain(Given(json_file) + ": " + error);
    return kFailed;
  }
  if (NestsTooDeep(text)) {
    Complain(Given(json_file) + ": nested more than " + std::to_string(kMaxDepth) +
             " levels deep, which no scenario needs");
    return kFailed;
  }
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Complain(Given(json_file) + ": not valid JSON");
    return kFailed;
  }
  std::string path;
  if (!ModelPath(project_file, &path)) return kFailed;
  NewProject();
  try {
    ReadScenario(doc);
  } catch (const Refusal& refusal) {
    Complain(Given(json_file) + ": " + refusal.text);
    return kFailed;
  } catch (const json::exception& e) {
    Complain(Given(json_file) + ": " + e.what());
    return kFailed;
  }
  SplitPath(path);
  return SaveProject() ? kOk : kFailed;
}

}  // namespace vemo::cli
