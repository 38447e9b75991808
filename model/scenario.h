// The one scenario being edited and the editing state that every window shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vemo {

inline constexpr int16_t MAX_SCENE = 100;
inline constexpr int16_t MAX_ZONE = 11;
inline constexpr int16_t ZONE_ON_ENTRY = 0;
inline constexpr int16_t ZONE_TIMER = 11;

inline constexpr int16_t CMD_NONE = 0;
inline constexpr int16_t CMD_JUMP = 1;
inline constexpr int16_t CMD_MIDI = 2;
inline constexpr int16_t CMD_WAVE = 3;
inline constexpr int16_t CMD_END = 4;

// Only ever shown, never stored, so it is kept as display text (UTF-8).
inline constexpr const char NO_FILE_TEXT[] = "(素材からドラッグして下さい)";

inline constexpr int16_t FILE_MODE_OPEN = 0;
inline constexpr int16_t FILE_MODE_SAVE = 1;

// A folder plus a file name; an empty Name means no file.
struct FilePath {
  std::string Dir;
  std::string Name;
  bool operator==(const FilePath&) const = default;
};

struct Zone {
  int16_t Command = CMD_NONE;
  FilePath Material;
  // Twips from the picture's top-left corner; in the timer slot X1 is the waiting time.
  int16_t X1 = 0;
  int16_t Y1 = 0;
  int16_t X2 = 0;
  int16_t Y2 = 0;
  int16_t Jump = 1;
  bool operator==(const Zone&) const = default;
};

struct Scene {
  FilePath Picture;
  std::array<Zone, MAX_ZONE + 1> Zones;
  bool operator==(const Scene&) const = default;
};

struct ScenarioSettings {
  std::string Title;
  std::string Creator;
  std::string Comment;
  int16_t NoPath = 1;  // 0 or 1, not a boolean
  FilePath ZoneSound;
  FilePath OutOfZoneSound;
  bool operator==(const ScenarioSettings&) const = default;
};

// Indexed 1 to MAX_SCENE; element 0 is never used.
using SceneArray = std::array<Scene, MAX_SCENE + 1>;

// Who writes each global; everybody else only reads it (tests set up any of them).
//
//   gScenes, gSettings   the loaders (model/project.cpp, vemoc's import), NewProject,
//                        ClearScenes, Edit, Correct, Undo and Redo; a window changes them only
//                        inside an Edit, but the main window puts them back when a recovery
//                        copy does not load
//   gDirty               Edit, Undo, Redo, MarkChanged, NewProject (so the loaders too),
//                        StartFreshScenario and the main window's file commands
//   gCurScene, gCurZone  the windows (the main window alone today) and StartFreshScenario
//   gCurFile             the open and save protocol: the file dialog (frmFile) sets it, the
//                        loaders clear it when a file cannot be loaded, SplitPath sets it from a
//                        path given on the command line or chosen among the recent files,
//                        StartFreshScenario and the main window's file commands (New, Save As,
//                        a recent file, a recovery copy) set or clear it
//   gFileMode            whoever opens the file dialog (the main window's Open and Save As,
//                        the screenshots)
//   gFileCancelled       the file dialog
//   gTwipsPerPixelX/Y    start-up: the editor from the screen, vemoc from --twips
extern ScenarioSettings gSettings;
extern SceneArray gScenes;
extern FilePath gCurFile;
extern int16_t gFileMode;
extern bool gFileCancelled;
extern bool gDirty;
extern int16_t gCurScene;
extern int16_t gCurZone;
extern int16_t gTwipsPerPixelX;
extern int16_t gTwipsPerPixelY;

void ClearScenes();
void NewProject();

}  // namespace vemo
