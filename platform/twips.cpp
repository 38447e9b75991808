#include "platform/twips.h"

#include <QWidget>
#include <QWindow>
#include <cmath>

#include "model/scenario.h"

namespace vemo {

namespace {
int ToPixels(int twips, int per_pixel) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / per_pixel));
}
}  // namespace

int TwipsToPixelsX(int twips) { return ToPixels(twips, gTwipsPerPixelX); }
int TwipsToPixelsY(int twips) { return ToPixels(twips, gTwipsPerPixelY); }
int PixelsToTwipsX(int pixels) { return pixels * gTwipsPerPixelX; }
int PixelsToTwipsY(int pixels) { return pixels * gTwipsPerPixelY; }

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
               TwipsToPixelsY(height));
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  const QRect r = TwipsRect(left, top, width, height);
  if (widget->isWindow()) {
    // The window manager adds its frame around the client area and places the frame.
    widget->move(r.topLeft());
    widget->resize(r.size());
  } else {
    widget->setGeometry(r);
  }
}

void MoveFrame(QWidget* window, QPoint frame) {
  if (window->testAttribute(Qt::WA_WState_Created) && window->windowHandle())
    window->windowHandle()->setFramePosition(frame);
  else
    window->move(frame);  // before the window exists a move places its frame
}

}  // namespace vemo
