// What every window of the editor shares: style, palette, fonts, language and screen metrics.
#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QStyle;

namespace vemo {

// One style and the classic 3-D colours for all windows, the Japanese font and locale, the
// pictures of the resources, and the screen's twips per pixel in gTwipsPerPixelX/Y.
void SetUpApplication(QApplication& app);

// The classic style that SetUpApplication sets, new; null if Qt has none.
QStyle* MakeClassicStyle();

// Reads the primary screen's logical dots per inch into gTwipsPerPixelX/Y.
void ReadScreenTwips();

// The "System" font of the windows: the Japanese font at 13.5 point.
QFont SystemFont();
// The face of buttons and bars.
inline QColor LightGrey() { return QColor(192, 192, 192); }
inline QColor EdgeGrey() { return QColor(128, 128, 128); }
// The background behind documents.
inline QColor ApplicationWorkspaceColour() { return QColor(128, 128, 128); }

// Title of the program's own messages.
extern const char kMessageTitle[];

}  // namespace vemo
