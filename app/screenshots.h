// For tools/screenshot: with VEMO_SCREENSHOTS set to a folder, the editor saves each open window
// there as a PNG once the windows are drawn, then opens the settings dialog and the about box,
// the folder chooser and the open dialog one after the other, saves each of them, and ends.
#pragma once

namespace vemo {

void SaveScreenshotsWhenAsked();

}  // namespace vemo
