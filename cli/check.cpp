// vemoc check: everything that would make the scenario misbehave, without writing anything.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "rules/rules.h"

namespace vemo::cli {

namespace {

bool IsFile(const FilePath& p) {
  std::string native;
  struct stat st;
  return NativePath(FullPath(p), &native) && ::stat(native.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

std::string Shown(const FilePath& p) { return Cp932ToShown(FullPath(p)); }

std::string Where(int scene, int zone = -1) {
  std::string where = "シーン" + NumberText(scene);
  if (zone >= 0) where += " ゾーン" + NumberText(zone);
  return where + ": ";
}

// A material that should exist on disk and be of the given kind.
void CheckFile(std::vector<std::string>& out, const std::string& where, const char* what,
               const FilePath& p, int16_t kind, const char* kind_name) {
  if (p.Name.empty()) {
    out.push_back(where + what + "が指定されていません。");
    return;
  }
  if (MaterialKind(p.Name) != kind)
    out.push_back(where + what + "が" + kind_name + "ではありません: " + Shown(p));
  if (!IsFile(p)) out.push_back(where + what + "が見つかりません: " + Shown(p));
}

std::vector<std::string> Problems() {
  std::vector<std::string> out;
  const FilePath* sounds[] = {&gSettings.ZoneSound, &gSettings.OutOfZoneSound};
  const char* sound_names[] = {"ゾーン内のクリック音", "ゾーン外のクリック音"};
  for (int i = 0; i < 2; ++i)
    if (!sounds[i]->Name.empty())
      CheckFile(out, "設定: ", sound_names[i], *sounds[i], KIND_WAVE, "WAVEファイル");

  if (gScenes[1].Picture.Name.empty())
    out.push_back(Where(1) + "画像がないため、Miralが生成できません。");

  const auto reached = ReachableScenes(gScenes);

  for (int n = 1; n <= MAX_SCENE; ++n) {
    const Scene& scene = gScenes[n];
    if (scene.Picture.Name.empty()) continue;
    CheckFile(out, Where(n), "画像", scene.Picture, KIND_BITMAP, "ビットマップ");
    if (!reached[n] && n != 1)
      out.push_back(Where(n) + "シーン 1からどのジャンプでも来られません。");
    for (int k = 0; k <= MAX_ZONE; ++k) {
      const Zone& z = scene.Zones[k];
      if (z.Command == CMD_NONE) continue;
      std::string where = Where(n, k);
      switch (z.Command) {
        case CMD_JUMP:
          if (!IsValidJumpTarget(gScenes, z.Jump))
            out.push_back(where + "ジャンプ先のシーン" + NumberText(z.Jump) + "がありません。");
          break;
        case CMD_MIDI:
          CheckFile(out, where, "素材", z.Material, KIND_MIDI, "MIDIファイル");
          break;
        case CMD_WAVE:
          CheckFile(out, where, "素材", z.Material, KIND_WAVE, "WAVEファイル");
          break;
        case CMD_END:
          break;
        default:
          out.push_back(where + "コマンド番号" + NumberText(z.Command) +
                        "が 0 から 4 の範囲にありません。");
      }
      if (k >= 1 && k <= 10 && !(z.X1 < z.X2 && z.Y1 < z.Y2))
        out.push_back(where + "クリックする矩形が空です。");
      if (k == ZONE_TIMER && (z.X1 < 1 || z.X1 > 600))
        out.push_back(where + "待ち時間の値" + NumberText(z.X1) +
                      "が 1 から 600 の範囲にありません。");
    }
  }
  return out;
}

}  // namespace

int Check(const std::string& file) {
  // The loader's messages are listed like every other problem.
  std::vector<Message> said;
  bool loaded = LoadFromArgument(file, &said);
  std::vector<std::string> lines;
  for (const Message& m : said) lines.push_back(OneLine(m.text));
  if (!loaded) {
    for (const std::string& line : lines) std::printf("%s\n", EscapeControls(line).c_str());
    return kFailed;
  }
  for (const std::string& line : Problems()) lines.push_back(line);
  for (const std::string& line : lines) std::printf("%s\n", EscapeControls(line).c_str());
  return lines.empty() ? kOk : kProblems;
}

}  // namespace vemo::cli
