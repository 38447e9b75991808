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

// The full scenario with every slot a jump: each scene on to the next, as the full scenario's
// targets go (chained), or each slot to a scene of its own (scattered), which no layered drawing
// keeps tidy.
inline void EverySlotAJump(const std::string& dir, bool scattered,
                           const std::string& picture = "") {
  BuildFullScenario(dir, picture);
  for (int n = 1; n <= MAX_SCENE; ++n)
    for (int k = 0; k <= MAX_ZONE; ++k) {
      Zone& zone = gScenes[n].Zones[k];
      zone.Command = CMD_JUMP;
      zone.Material = {};
      if (scattered) zone.Jump = static_cast<int16_t>((n * 7 + k * 13) % MAX_SCENE + 1);
    }
}

}  // namespace vemo
