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

// Whether the scenario holds anything that is not saved, as an undo stack's clean point works:
// the history has moved away from the position it was saved at, or the scenario changed in a
// way the history does not hold (MarkChanged) since the last save. Read as a bool. Assigning
// false puts the saved point where the history is now; assigning true marks a change beyond the
// history, which only the next save (or a fresh scenario) clears.
class ModifiedState {
 public:
  ModifiedState() = default;
  ModifiedState(const ModifiedState&) = delete;
  ModifiedState& operator=(const ModifiedState&) = delete;

  operator bool() const { return beyond_history_ || position_ != saved_; }
  ModifiedState& operator=(bool modified) {
    if (modified) {
      beyond_history_ = true;
    } else {
      saved_ = position_;
      beyond_history_ = false;
    }
    return *this;
  }

  // The history moved: position names the model as the steps made it (edit/edit.cpp alone).
  void MoveTo(uint64_t position) { position_ = position; }
  uint64_t Position() const { return position_; }

  // The saved point and the mark, kept while a model is read and put back, so that reading
  // another file for a look loses nothing of either.
  struct Mark {
    uint64_t saved = 0;
    bool beyond_history = false;
  };
  Mark Keep() const { return {saved_, beyond_history_}; }
  void PutBack(const Mark& mark) {
    saved_ = mark.saved;
    beyond_history_ = mark.beyond_history;
  }

 private:
  uint64_t position_ = 0;
  uint64_t saved_ = 0;
  bool beyond_history_ = false;
};

// Who writes each global; everybody else only reads it (tests set up any of them).
//
//   gScenes, gSettings   the loaders (model/project.cpp, vemoc's import), NewProject,
//                        ClearScenes, Edit, Correct, Undo and Redo; a window changes them only
//                        inside an Edit, through Scenes(e) and Settings(e), and puts them back
//                        through a KeptScenario when another file read into them is not to stay
//   gDirty               Edit, Undo, Redo, MarkChanged, NewProject (so the loaders too),
//                        StartFreshScenario and the main window's file commands; Undo and
//                        Redo move it by the history alone, so that undoing back to the saved
//                        point leaves nothing to save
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
//
// gSettings, gScenes, gCurFile and gDirty are references into the one document, which also
// holds its history and its listeners (edit/document.h).
extern ScenarioSettings& gSettings;
extern SceneArray& gScenes;
extern FilePath& gCurFile;
extern int16_t gFileMode;
extern bool gFileCancelled;
extern ModifiedState& gDirty;
extern int16_t gCurScene;
extern int16_t gCurZone;
extern int16_t gTwipsPerPixelX;
extern int16_t gTwipsPerPixelY;

void ClearScenes();
void NewProject();

}  // namespace vemo
