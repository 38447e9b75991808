// Lines, filled rectangles and images: the drawing controls of the windows, placed in twips.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>

namespace vemo {

// A horizontal or vertical line between two points in twips. A line on the parent's right or
// bottom edge is drawn just inside it, so it stays visible.
class LineControl : public QWidget {
  Q_OBJECT
 public:
  LineControl(QWidget* parent, const QColor& colour, int width_pixels);

  void setEnds(int x1, int y1, int x2, int y2);
  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }
  const QColor& colour() const { return colour_; }
  int lineWidth() const { return width_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  int width_;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// A rectangle filled with one colour, without a border.
class ShapeControl : public QWidget {
  Q_OBJECT
 public:
  ShapeControl(QWidget* parent, const QColor& fill);
  const QColor& fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
};

// A picture that either sizes itself to the bitmap or stretches the bitmap to its own size, with
// a tag text and mouse events whose positions are in twips.
class ImageControl : public QFrame {
  Q_OBJECT
 public:
  explicit ImageControl(QWidget* parent = nullptr);

  void setStretch(bool stretch) { stretch_ = stretch; }
  bool stretch() const { return stretch_; }
  // A thin single border around the picture.
  void setBorder(bool border);
  void setPicture(const QPixmap& picture);
  const QPixmap& picture() const { return picture_; }
  void setTag(const QString& tag) { tag_ = tag; }
  const QString& tag() const { return tag_; }

 signals:
  void mousePressed(Qt::MouseButton button, QPoint twips);
  void mouseMoved(Qt::MouseButtons buttons, QPoint twips);
  void mouseReleased(Qt::MouseButton button, QPoint twips);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  QString tag_;
  bool stretch_ = false;
};

// One line of a window's 3-D edges, in twips.
struct EdgeLine {
  int x1, y1, x2, y2;
  QColor colour;
  int width_pixels;
};
// Every window draws its 3-D edges with these: one named line, or the lines of edges named
// name(0), name(1), ... in their order.
LineControl* MakeLine(QWidget* parent, const QString& name, const EdgeLine& edge);
template <std::size_t N>
std::array<LineControl*, N> MakeLines(QWidget* parent, const char* name,
                                      const EdgeLine (&edges)[N]) {
  std::array<LineControl*, N> lines;
  for (std::size_t i = 0; i < N; ++i)
    lines[i] = MakeLine(parent, QString("%1(%2)").arg(name).arg(i), edges[i]);
  return lines;
}
template <std::size_t N>
std::array<LineControl*, N> MakeLines(QWidget* parent, const char* name,
                                      const std::array<EdgeLine, N>& edges) {
  std::array<LineControl*, N> lines;
  for (std::size_t i = 0; i < N; ++i)
    lines[i] = MakeLine(parent, QString("%1(%2)").arg(name).arg(i), edges[i]);
  return lines;
}

// The 3-D edge of a rectangle in twips, in the order top, left, right, bottom: the top and the
// left line in light, the others in shadow. Raised unless told: white and grey, three pixels.
std::array<EdgeLine, 4> EdgeLines(int left, int top, int right, int bottom,
                                  const QColor& light = Qt::white, const QColor& shadow = QColor(),
                                  int width_pixels = 3);

// A label showing its text as it stands (never as markup).
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);

// A label for a path: a path too long for it is cut in the middle, so that the file name at its
// end stays in sight, and the whole path shows as its tool tip. text() is always the whole path.
class PathLabel : public QLabel {
  Q_OBJECT
 public:
  explicit PathLabel(QWidget* parent = nullptr);
  // The text as drawn.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};
PathLabel* MakePathLabel(QWidget* parent, const char* name);

// A dialog of fixed size on its ground (light grey unless told), placed in twips; every fixed
// dialog is set up here.
void SetUpFixedDialog(QWidget* dialog, const char* name, const QString& title, int left, int top,
                      int width, int height, const QColor& ground = QColor());

}  // namespace vemo
