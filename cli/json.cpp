// vemoc export and import: the scenario as JSON with UTF-8 texts.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "base/cp932.h"
#include "base/prompts.h"
#include "cli/cli.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"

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
  if (out.find_first_of("\"\r\n") != std::string::npos)
    throw Refusal{where +
                  ": プロジェクトファイルに書けない文字（二重引用符か改行）が含まれています。"};
  return out;
}

FilePath PathFrom(const json& j, const std::string& where) {
  if (j.is_null()) return {};
  if (!j.is_object()) throw Refusal{where + ": dir と name のオブジェクトではありません。"};
  return {TextFrom(j.value("dir", json()), where + ".dir"),
          TextFrom(j.value("name", json()), where + ".name")};
}

int16_t NumberFrom(const json& j, const std::string& where, int low = -32768, int high = 32767) {
  if (!j.is_number_integer() || j.get<long long>() < low || j.get<long long>() > high)
    throw Refusal{where + ": " + std::to_string(low) + " から " + std::to_string(high) +
                  " の整数ではありません。"};
  return static_cast<int16_t>(j.get<long long>());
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
      zone.X1 = NumberFrom(rect[0], at + ".rect[0]");
      zone.Y1 = NumberFrom(rect[1], at + ".rect[1]");
      zone.X2 = NumberFrom(rect[2], at + ".rect[2]");
      zone.Y2 = NumberFrom(rect[3], at + ".rect[3]");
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
  std::ifstream in(json_file, std::ios::binary);
  if (!in) {
    Complain(json_file + ": cannot be read");
    return kFailed;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  json doc = json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded()) {
    Complain(json_file + ": not valid JSON");
    return kFailed;
  }
  std::string path;
  if (!ModelPath(project_file, &path)) return kFailed;
  NewProject();
  try {
    ReadScenario(doc);
  } catch (const Refusal& refusal) {
    Complain(json_file + ": " + refusal.text);
    return kFailed;
  } catch (const json::exception& e) {
    Complain(json_file + ": " + e.what());
    return kFailed;
  }
  SplitPath(path);
  return SaveProject() ? kOk : kFailed;
}

}  // namespace vemo::cli
