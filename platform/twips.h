// Positions and sizes are written in twips; widgets take pixels.
#pragma once

#include <QRect>

class QWidget;

namespace vemo {

int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
QRect TwipsRect(int left, int top, int width, int height);
// Places a control in its parent; for a top-level window this sets its client area.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
// Puts the outer frame of a top-level window at frame, in pixels, also when the window manager
// has not framed the window yet (a plain move would then place its client area there).
void MoveFrame(QWidget* window, QPoint frame);

// Gives a new control its name (the member's, by which tests find it) and places it; returns it for
// the caller to keep.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  PlaceTwips(widget, left, top, width, height);
  return widget;
}

}  // namespace vemo
