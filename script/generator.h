// Writes the scenario as a script for the run time: a head, then one function per scene in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "model/scenario.h"

namespace vemo {

inline constexpr const char GENERATOR_TITLE[] = "ｖＥｍｏより";
inline constexpr const char JUMP_ERROR_TITLE[] = "ｖＥｍｏエラー";
inline constexpr const char NO_START_PICTURE_TEXT[] =
    "シーン１に画像がないと、Miralが生成できません。";

// The message for a jump without a target in slot `zone` (0 entry, 11 timer) of scene n.
std::string FaultyJumpText(int16_t scene, int16_t zone);

enum class GenerateResult {
  Written,            // written without complaint
  WrittenWithFaults,  // written, but jumps without a target were reported
  NotWritten,         // scene 1 has no picture, the settings dialog is open, or writing failed
};

// The script's file name: VEMO.MRL for names of fewer than five characters, else the name
// without its last four characters and with ".MRL".
std::string ScriptName(const std::string& project_name);
// Where GenerateScript writes: the project's folder joined with ScriptName; for a project without
// a folder (an untitled one), the current folder.
std::string ScriptFilePath();

// What a generation did, with its messages in the order the editor shows them.
struct ScriptReport : Report {
  GenerateResult result = GenerateResult::NotWritten;
};

// Checks, then writes the whole script to ScriptFilePath() (or to `output` when given),
// replacing an old script only when the new one is complete. Never writes over the project
// file itself. Never changes the model, gCurScene, gCurZone or gDirty. (The editor does not
// generate while its settings dialog is open: it asks before it calls.)
ScriptReport GenerateScript(const std::optional<std::string>& output = std::nullopt);
// The same checks and messages, with the script given back in *text instead of written.
ScriptReport GenerateScriptText(std::string* text);

// Appends the function of scene n; a jump without a target adds its message to *messages.
void WriteSceneFunction(int16_t n, std::string& out, std::vector<Message>* messages = nullptr);
std::string SceneFunctionName(int n);
std::string StepText(int16_t time);

// The text of the head and of all scene functions, as GenerateScript would write it.
std::string ScriptText(std::vector<Message>* messages = nullptr);

}  // namespace vemo
