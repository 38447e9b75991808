// For tools/screenshot: with VEMO_SCREENSHOTS set to a folder, the editor saves each open window
// there as a PNG once the windows are drawn, opens the folder chooser and saves it too, and ends.
#pragma once

namespace vemo {

void SaveScreenshotsWhenAsked();

}  // namespace vemo
