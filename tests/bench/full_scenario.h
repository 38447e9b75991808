// The largest scenario the editor can hold: 100 scenes, every slot in use, long folders.
#pragma once

#include <string>

#include "model/scenario.h"

namespace vemo {

// Folders of about 200 characters under dir, with CP932 names in them.
inline void BuildFullScenario(const std::string& dir, const std::string& picture = "") {
  NewProject();
  std::string folder = dir;
  while (folder.size() < 200) folder += "/\x83\x5c\x83\x74\x83\x67 materials";
  gSettings = {"Full scenario",     "Bench", "Every slot in use", 0, {folder, "click.wav"},
               {folder, "miss.wav"}};
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = gScenes[n];
    scene.Picture = picture.empty() ? FilePath{folder, "scene" + std::to_string(n) + ".bmp"}
                                    : FilePath{dir, picture};
    for (int k = 0; k <= MAX_ZONE; ++k) {
      int16_t command = static_cast<int16_t>(1 + (n + k) % 4);
      FilePath material;
      if (command == CMD_MIDI) material = {folder, "music" + std::to_string(k) + ".mid"};
      if (command == CMD_WAVE) material = {folder, "sound" + std::to_string(k) + ".wav"};
      int16_t x = static_cast<int16_t>(k * 150);
      scene.Zones[k] = {command,
                        material,
                        x,
                        x,
                        static_cast<int16_t>(x + 1335),
                        static_cast<int16_t>(x + 735),
                        static_cast<int16_t>(n % 100 + 1)};
    }
  }
}

}  // namespace vemo
