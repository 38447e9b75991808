#include "model/scenario.h"

namespace vemo {

ScenarioSettings gSettings;
SceneArray gScenes;
FilePath gCurFile;
int16_t gFileMode = FILE_MODE_OPEN;
bool gFileCancelled = false;
bool gDirty = false;
int16_t gCurScene = 1;
int16_t gCurZone = 0;
// 96 dots per inch until the editor reads the screen.
int16_t gTwipsPerPixelX = 15;
int16_t gTwipsPerPixelY = 15;

void ClearScenes() {
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = gScenes[n];
    scene.Picture = FilePath{};
    for (Zone& zone : scene.Zones) zone = Zone{};
  }
}

void NewProject() {
  gSettings.Title.clear();
  gSettings.Creator.clear();
  gSettings.Comment.clear();
  gSettings.NoPath = 1;
  gSettings.ZoneSound = FilePath{};
  gSettings.OutOfZoneSound = FilePath{};
  gDirty = false;
  ClearScenes();
}

}  // namespace vemo
