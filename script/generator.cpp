/*
 * Turns the scenario in the global model into the text of a script and, on request, writes it to
 * disk. Both entry points begin alike: CanGenerate refuses a scenario whose scene 1 has no
 * picture, then Generated has ScriptText write the head and call WriteSceneFunction for each scene
 * with a picture. The text grows in one string passed along by reference, while faulty jumps add
 * their messages to the report. The file is touched only once the whole text exists.
 */
#include "script/generator.h"

#include <cstdlib>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/project.h"
#include "rules/scene.h"

namespace vemo {

namespace {

const char kCrLf[] = "\r\n";

// Fixed Japanese texts of the script, in CP932.
std::string Cp932(const char* utf8) {
  std::string out;
  if (!Utf8ToCp932(utf8, &out)) std::abort();  // only ever called with our own texts
  return out;
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kCrLf;
}

}  // namespace

std::string ScriptName(const std::string& project_name) {
  // Counted in characters, since a CP932 character may take two bytes and a cut by bytes could
  // split one. "game.abc" has 8 characters and gives game.MRL; "abcd" has 4, which would leave
  // nothing before the ending.
  if (Cp932CharCount(project_name) < 5) return "VEMO.MRL";
  return project_name.substr(0, Cp932LastCharsOffset(project_name, 4)) + ".MRL";
}

std::string ScriptFilePath() {
  // An untitled scenario has no folder, which means the root of the current drive; here that is
  // the current folder (the one the open/save dialog last showed).
  std::string folder;
  if (gCurFile.Dir.empty() && CurrentFolder(&folder))
    return JoinPath(folder, ScriptName(gCurFile.Name));
  return JoinPath(gCurFile.Dir, ScriptName(gCurFile.Name));
}

std::string FaultyJumpText(int16_t scene, int16_t zone) {
  // Built without Tr, so it stays Japanese. ActionText holds the same sentence with placeholders;
  // a new wording has to go into both.
  return "シーン" + NumberText(scene) + "のゾーン" + NumberText(zone) +
         "のジャンプ先がありません。";
}

std::string SceneFunctionName(int n) {
  std::string digits = std::to_string(n);
  // Pads to three digits: 7 gives scene007(), 42 gives scene042(). ScriptText calls scene001() as
  // a fixed text, so another padding must be carried over there.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "scene" + digits + "()";
}

namespace {

std::string RectText(const ClickZone& zone) {
  return NumberText(zone.Left) + ", " + NumberText(zone.Top) + ", " + NumberText(zone.Right) +
         ", " + NumberText(zone.Bottom);
}

// A jump without a target in slot `zone` of scene `scene` is written as nothing and said.
struct Where {
  std::vector<Message>* messages;
  int16_t scene;
  int16_t zone;
};

// Gives the statements as one line for the caller to place. None and FaultyJump give an empty
// string, so the caller's line must hold up around nothing.
std::string ActionText(const Action& action, const Where& where) {
  switch (action.Kind) {
    case ActionKind::None:
      return {};
    case ActionKind::Jump:
      return SceneFunctionName(action.Target) + ";  DelPic(pic);  del_us;  del_me;";
    case ActionKind::FaultyJump:
      if (where.messages)
        where.messages->push_back({Tr("シーン%1のゾーン%2のジャンプ先がありません。",
                                      {NumberText(where.scene), NumberText(where.zone)}),
                                   JUMP_ERROR_TITLE, Icon::Exclamation, Buttons::Ok});
      return {};
    case ActionKind::Midi:
      return "PlayMIDI(" + ScriptPath(action.File) + ");";
    case ActionKind::Wave:
      return "PlayWAVE(" + ScriptPath(action.File) + ");";
    case ActionKind::End:
      break;
  }
  return "  DelPic(pic);  CloseWinAll();  del_all;  del_me;";
}

}  // namespace

// Doubled in a wider type: a damaged file may hold times whose double does not fit 16 bits.
std::string StepText(int16_t time) { return NumberText(2 * static_cast<int32_t>(time)); }

void WriteSceneFunction(int16_t n, std::string& out, std::vector<Message>* messages) {
  const SceneDescription scene =
      DescribeScene(gScenes, gSettings, n, gTwipsPerPixelX, gTwipsPerPixelY);
  Line(out, "");
  Line(out, SceneFunctionName(n) + " {");
  Line(out, "  int pic;");
  Line(out, "  int mClick;");
  Line(out, "");
  Line(out, "  pic = LoadPic(" + ScriptPath(scene.Picture) + ");");
  Line(out, "  MoveWin(0, pic);");
  if (scene.Entry.Kind != ActionKind::None) {
    Line(out, "  " + ActionText(scene.Entry, {messages, n, ZONE_ON_ENTRY}));
  }
  Line(out, "  mes(LBDOWN) {  mFlag = 1;  }");
  Line(out, "  mes(LBUP) {");
  Line(out, "    if (mFlag == 1) {");
  Line(out, "      mFlag = 0;");
  Line(out, "      mClick = 0;");
  for (const ClickZone& zone : scene.Zones) {
    // The tests are separate ifs without else, so where zones overlap the script checks each in
    // slot order. mClick is set even for a zone whose jump is faulty: that click still counts as
    // inside and keeps the out-of-zone sound silent.
    Line(out, "      if (isInRect(" + RectText(zone) + ") == 1)");
    std::string sound;
    if (!zone.Sound.Name.empty()) sound = "PlayWAVE(" + ScriptPath(zone.Sound) + ");  ";
    Line(out, "        {  mClick = 1;  " + sound + ActionText(zone.Act, {messages, n, zone.Slot}) +
                  "  }");
  }
  if (!scene.OutOfZoneSound.Name.empty())
    Line(out, "      if (mClick == 0) {  PlayWAVE(" + ScriptPath(scene.OutOfZoneSound) + ");  }");
  Line(out, "    }");
  Line(out, "  }");
  if (scene.Timer.Kind != ActionKind::None) {
    Line(out, "  mes(TIME) {");
    Line(out, "    step(" + StepText(scene.Time) + ") {");
    Line(out, "      ,");
    Line(out, "      " + ActionText(scene.Timer, {messages, n, ZONE_TIMER}));
    Line(out, "       end_step;");
    Line(out, "    }");
    Line(out, "  }");
  }
  Line(out, "}");
}

std::string ScriptText(std::vector<Message>* messages) {
  static const std::string rect_comment = Cp932("// マウスの位置が矩形の範囲内かどうか調べる関数");
  std::string out;
  out.reserve(16384);
  Line(out, "// Created by VEMO95.9");
  Line(out, "");
  Line(out, "#info INAM " + Quote(gSettings.Title));
  Line(out, "#info IART " + Quote(gSettings.Creator));
  Line(out, "#info ICMT " + Quote(gSettings.Comment));
  Line(out, "");
  Line(out, "int mflag;");
  Line(out, "");
  Line(out, rect_comment);
  Line(out, "isInRect(int x1, int y1, int x2, int y2){");
  // Right and bottom are outside: a zone from 10 to 20 takes x from 10 to 19, so two zones sharing
  // an edge do not both take a click.
  Line(out, "  if (x1 <= MesP2 && MesP2 < x2 && y1 <= MesP3 && MesP3 < y2) {");
  Line(out, "    return (1);");
  Line(out, "  }");
  Line(out, "  return (0);");
  Line(out, "}");
  Line(out, "");
  Line(out, "main() {");
  Line(out, "  int pic;");
  Line(out, "");
  Line(out, "  mflag = 0;");
  // Scene 1 must have a picture. CanGenerate sees to that; a direct caller of ScriptText has to
  // check it, or main() calls a function that is not written.
  Line(out, "  pic = LoadPic(" + ScriptPath(gScenes[1].Picture) + ");");
  Line(out, "  OpenWin(pic);");
  Line(out, "  scene001();");
  Line(out, "  DelPic(pic);");
  Line(out, "}");
  // A skipped scene leaves no call without its function, because a jump to it is a FaultyJump and
  // writes nothing.
  for (int16_t n = 1; n <= MAX_SCENE; ++n)
    if (!gScenes[n].Picture.Name.empty()) WriteSceneFunction(n, out, messages);
  return out;
}

namespace {

bool CanGenerate(ScriptReport& report) {
  report.ok = false;
  if (gScenes[1].Picture.Name.empty()) {
    report.Say(Tr(NO_START_PICTURE_TEXT), GENERATOR_TITLE);
    return false;
  }
  return true;
}

// The script and what it says; the result counts the jumps without a target.
std::string Generated(ScriptReport& report) {
  // The report must come in without messages, since the result is judged by whether ScriptText
  // added one. CanGenerate adds its own only when it refuses.
  std::string text = ScriptText(&report.messages);
  report.ok = true;
  report.result =
      report.messages.empty() ? GenerateResult::Written : GenerateResult::WrittenWithFaults;
  return text;
}

}  // namespace

ScriptReport GenerateScriptText(std::string* text) {
  ScriptReport report;
  if (CanGenerate(report)) *text = Generated(report);
  return report;
}

ScriptReport GenerateScript(const std::optional<std::string>& output) {
  ScriptReport report;
  if (!CanGenerate(report)) return report;
  std::string path = output ? *output : ScriptFilePath();
  const std::string project = FullPath(gCurFile);
  // A project named like its script (game.MRL), or an output that is the project file under any
  // name: writing would replace the scenario with its script.
  if (IsProjectFile(path)) {
    report.Say(Tr("Miralファイルの書き込み先がプロジェクトファイルそのものなので、書き込みません。"
                  "\n%1\n%2",
                  {Cp932ToShown(path), Cp932ToShown(project)}),
               GENERATOR_TITLE);
    return report;
  }
  std::string text = Generated(report);
  std::string error;
  bool links_broken = false;
  if (!ReplaceFile(path, text, &error, &links_broken)) {
    // Generated has already reported success, so both fields are taken back. Messages about faulty
    // jumps stay, ahead of this one.
    report.ok = false;
    report.result = GenerateResult::NotWritten;
    report.Say(Tr("Miralファイルを書き込めませんでした。\n%1\n%2", {Cp932ToShown(path), error}),
               GENERATOR_TITLE);
    return report;
  }
  // The script is written by now, so ok and result stay as they are and this is information only.
  if (links_broken)
    report.Say(
        Tr("書き込んだファイルには別の名前（ハードリンク）がありました。その名前では古い内容のま"
           "まです。\n%1",
           {Cp932ToShown(path)}),
        GENERATOR_TITLE, Icon::Information);
  return report;
}

}  // namespace vemo
