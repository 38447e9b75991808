/*
 * Builds the windows' lines, filled boxes, pictures and path labels, and sets up fixed-size
 * dialogs. Callers give positions in twips, which become pixels when a control is placed; mouse
 * positions go back out as twips through ImageControl's signals. Lines are fitted to their parent
 * as it is at that moment, so a parent needs its size before its lines are made.
 */
#include "platform/controls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "platform/application.h"
#include "platform/twips.h"

namespace vemo {

namespace {
// The position counts from the control's own corner, border included, and is rounded to a whole
// pixel before conversion.
QPoint ToTwips(const QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  return QPoint(PixelsToTwipsX(p.x()), PixelsToTwipsY(p.y()));
}
}  // namespace

LineControl::LineControl(QWidget* parent, const QColor& colour, int width_pixels)
    : QWidget(parent), colour_(colour), width_(width_pixels) {
  // Mouse events go to whatever lies beneath, so a line across a picture does not interrupt a
  // drag.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The ends are kept as given, in either order; only the geometry sorts them. Nothing here follows
// a later resize of the parent, which needs another call.
void LineControl::setEnds(int x1, int y1, int x2, int y2) {
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  int left = TwipsToPixelsX(std::min(x1, x2));
  int right = TwipsToPixelsX(std::max(x1, x2));
  int top = TwipsToPixelsY(std::min(y1, y2));
  int bottom = TwipsToPixelsY(std::max(y1, y2));
  if (y1 == y2) bottom = top + width_ - 1;
  if (x1 == x2) right = left + width_ - 1;
  if (const QWidget* p = parentWidget()) {
    // A line on the right or bottom edge keeps its thickness inside the parent.
    if (x1 == x2 && right > p->width() - 1) {
      // In a parent 200 pixels wide, a 3-pixel line at column 200 moves to columns 197 to 199.
      right = p->width() - 1;
      left = right - width_ + 1;
    }
    if (y1 == y2 && bottom > p->height() - 1) {
      bottom = p->height() - 1;
      top = bottom - width_ + 1;
    }
    // This trims the length: a horizontal line reaching column 200 of that parent ends at 199.
    right = std::min(right, p->width() - 1);
    bottom = std::min(bottom, p->height() - 1);
  }
  setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// The whole box is filled, so only horizontal and vertical ends give a line.
void LineControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colour_);
}

ShapeControl::ShapeControl(QWidget* parent, const QColor& fill) : QWidget(parent), fill_(fill) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), fill_);
}

ImageControl::ImageControl(QWidget* parent) : QFrame(parent) {}

// Call this before setPicture when not stretching: the border counts in the size taken there, and
// changing it later does not resize the control.
void ImageControl::setBorder(bool border) {
  setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  setLineWidth(1);
}

void ImageControl::setPicture(const QPixmap& picture) {
  picture_ = picture;
  if (!stretch_ && !picture_.isNull()) {
    // The frame takes room on both sides: a 100 by 50 picture with a 1-pixel border makes the
    // control 102 by 52.
    int f = 2 * frameWidth();
    resize(picture_.width() + f, picture_.height() + f);
  }
  update();
}

void ImageControl::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), picture_);
  } else {
    painter.drawPixmap(contentsRect().topLeft(), picture_);
  }
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(event->button(), ToTwips(event));
}

// A move has no button of its own, so this passes the set of buttons held down.
void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->buttons(), ToTwips(event));
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->button(), ToTwips(event));
}

// Qt sends the second press of a double click here instead of as a press, so listeners get one
// mousePressed but two mouseReleased.
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QString PathLabel::shownText() const {
  const QFontMetrics metrics = fontMetrics();
  const int room = contentsRect().width();
  const QString& whole = text();
  if (metrics.horizontalAdvance(whole) <= room) return whole;
  // The cut falls among the folders when the last name fits by itself.
  const qsizetype slash = whole.lastIndexOf('/');
  if (slash > 0) {
    // The name keeps its slash. With 200 pixels of room and a name of 80, the folders start with
    // 120 and lose a pixel per try until the whole fits; if too little is left for them, the plain
    // middle cut below serves.
    const QString name = whole.mid(slash);
    // Measured whole: the two parts side by side can take a pixel more than apart.
    for (int left = room - metrics.horizontalAdvance(name);
         left > metrics.horizontalAdvance(QStringLiteral("/\u2026")); --left) {
      const QString shown = metrics.elidedText(whole.left(slash), Qt::ElideRight, left) + name;
      if (metrics.horizontalAdvance(shown) <= room) return shown;
    }
  }
  return metrics.elidedText(whole, Qt::ElideMiddle, room);
}

void PathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shownText(), foregroundRole());
}

// Hiding matters when an earlier tip is still up and the text now fits.
bool PathLabel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QLabel::event(event);
  // Only a path that is cut needs it.
  if (shownText() != text())
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
  else
    QToolTip::hideText();
  return true;
}

PathLabel* MakePathLabel(QWidget* parent, const char* name) {
  auto* label = new PathLabel(parent);
  label->setObjectName(name);
  return label;
}

LineControl* MakeLine(QWidget* parent, const QString& name, const EdgeLine& edge) {
  auto* line = new LineControl(parent, edge.colour, edge.width_pixels);
  line->setObjectName(name);
  line->setEnds(edge.x1, edge.y1, edge.x2, edge.y2);
  return line;
}

// Top and left come first, so that when the lines are created in this order the dark ones lie on
// top where they meet. An invalid shadow colour means the usual edge grey.
std::array<EdgeLine, 4> EdgeLines(int left, int top, int right, int bottom, const QColor& light,
                                  const QColor& shadow, int width_pixels) {
  const QColor dark = shadow.isValid() ? shadow : EdgeGrey();
  return {{{left, top, right, top, light, width_pixels},
           {left, top, left, bottom, light, width_pixels},
           {right, top, right, bottom, dark, width_pixels},
           {left, bottom, right, bottom, dark, width_pixels}}};
}

void SetUpFixedDialog(QWidget* dialog, const char* name, const QString& title, int left, int top,
                      int width, int height, const QColor& ground) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  PlaceTwips(dialog, left, top, width, height);
  // The fixed size is read back from the dialog, so placing must come first.
  dialog->setFixedSize(dialog->size());
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, ground.isValid() ? ground : LightGrey());
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
}

}  // namespace vemo
