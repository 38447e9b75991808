#include "model/scenario.h"

namespace vemo {

// gSettings, gScenes, gCurFile and gDirty belong to the document (edit/document.cpp).
int16_t gFileMode = FILE_MODE_OPEN;
bool gFileCancelled = false;
int16_t gCurScene = 1;
int16_t gCurZone = 0;
// 96 dots per inch until the editor reads the screen.
int16_t gTwipsPerPixelX = 15;
int16_t gTwipsPerPixelY = 15;

void ClearScenes() {
  // Field by field: assigning whole empty records cost a tenth of loading a full project.
  const Zone empty;
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = gScenes[n];
    scene.Picture.Dir.clear();
    scene.Picture.Name.clear();
    for (Zone& zone : scene.Zones) {
      zone.Command = empty.Command;
      zone.Material.Dir.clear();
      zone.Material.Name.clear();
      zone.X1 = empty.X1;
      zone.Y1 = empty.Y1;
      zone.X2 = empty.X2;
      zone.Y2 = empty.Y2;
      zone.Jump = empty.Jump;
    }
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
