// The one scenario being edited, with everything that belongs to it: its scenes and settings,
// its file, the history of its steps, who listens to its changes and the point it was saved at.
// gScenes, gSettings, gCurFile and gDirty are references into it, so that every reader of those
// globals reads the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/scenario.h"

namespace vemo {

struct ModelChange;
using ModelListener = std::function<void(const ModelChange& change)>;

// Where a step was made: the scene and slot shown when it was made, shown again by Undo and Redo.
struct EditPlace {
  int16_t Scene = 1;
  int16_t Zone = 0;
};

inline constexpr std::size_t DEFAULT_HISTORY_STEPS = 1000;

// A step keeps only what it changed: the scenes before and after, and the settings when they
// changed. So a step costs about a scene, however large the scenario.
struct SceneChange {
  int16_t Number = 0;
  Scene Before, After;
};

struct Step {
  std::string Description;
  EditPlace Place;
  int Group = 0;
  std::vector<SceneChange> Scenes;
  std::optional<ScenarioSettings> SettingsBefore, SettingsAfter;
  // Corrections that showing made after the step, in their order: taken back with it, so that
  // Undo gives back the whole model as it was before the step.
  std::vector<SceneChange> Corrections;
  std::size_t Bytes = 0;
  // Names the model as this step leaves it; a step continued (a drag) gets a new one.
  uint64_t Id = 0;
};

struct History {
  std::deque<Step> undo;
  std::vector<Step> redo;
  std::size_t bytes = 0;
  std::size_t limit = DEFAULT_HISTORY_STEPS;
  int last_group = 0;
  std::size_t recorded = 0;
  // Names the model before the oldest step kept; a step dropped for the limit passes its name on.
  uint64_t base = 0;
  uint64_t next_id = 1;

  // The model as the steps made it: never the same for two models that the history can reach.
  uint64_t Position() const { return undo.empty() ? base : undo.back().Id; }
};

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  SceneArray scenes;
  ScenarioSettings settings;
  FilePath file;
  History history;
  std::map<int, ModelListener> listeners;
  int next_listener = 1;
  // Whether the author's work is saved: the history's saved point and the marks beyond it.
  ModifiedState modified;
  // While above 0, what is shown is the result of a step, already in the history: MarkChanged
  // counts nothing then.
  int showing_step = 0;
};

// The document, for reading. The one writable name of it is edit.cpp's own; the loaders write
// it through the globals.
const Document& TheDocument();

}  // namespace vemo
