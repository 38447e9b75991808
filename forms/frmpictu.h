// The picture window: the scene's bitmap with its zones, and the zone editor.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QScrollArea;
class QShortcut;

namespace vemo {

class Editing;

// A rectangle shape of the window, in twips. Positions may be fractional: the handles sit at the
// halves of the zone's width and height.
struct Shape {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Visible = false;
};

class frmPicture;

// The picture: draws the bitmap and every shape, and receives every mouse event of the window.
class PictureImage : public QWidget {
  Q_OBJECT
 public:
  // Device pixels painted at most in one event by the first paint of a new size.
  static constexpr int SPREAD_PIXELS = 160 * 1024;

  explicit PictureImage(frmPicture* form);
  // The next paint into the window paints in bands, one an event: the window has a new size,
  // whose backing store the system first has to provide page by page (most of the cost of a
  // screen-sized paint).
  void SpreadNextPaint() { spread_next_ = true; }
  // A first paint is still being spread.
  bool Spreading() const { return !unpainted_.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintNextBand();

  frmPicture* form_;
  bool spread_next_ = false;
  bool band_due_ = false;
  // What the spread paint has yet to paint, in widget coordinates.
  QRegion unpainted_;
};

// The text of scene n in the main window's scene list: "シーン", the number text and, when the
// scene has a picture, its file name in parentheses.
QString SceneListText(int n);

class frmPicture : public QWidget {
  Q_OBJECT
 public:
  static constexpr int HANDLE_SIZE = 135;  // twips, both directions

  // What a point of the picture hits, with the numbers that the zone editor documents.
  enum HitCode : int {
    HIT_NONE = 0,
    HIT_BORDER = 1,  // the border band: the drag moves the whole zone
    HIT_TOP_LEFT = 2,
    HIT_TOP = 3,
    HIT_TOP_RIGHT = 4,
    HIT_LEFT = 5,
    HIT_RIGHT = 6,
    HIT_BOTTOM_LEFT = 7,
    HIT_BOTTOM = 8,
    HIT_BOTTOM_RIGHT = 9,
  };

  explicit frmPicture(QWidget* parent = nullptr);
  ~frmPicture() override;

  // The main window supplies the caption: the selected text of its scene list. Without a
  // source (none set, or an empty one) it is the current scene's list text.
  static void SetCaptionSource(std::function<QString()> source);
  // The control that takes the moving keys (arrows, pages, Home, End) pressed here: choosing in
  // a list activates this window, and the next arrow must still move in that list.
  static void SetKeyTarget(std::function<QWidget*()> target);
  // Where the author is told, at the main window's foot, why a zone could not be drawn.
  static void SetNoticeTarget(std::function<void(const QString& text)> notice);
  // The text told when every click slot already has a zone.
  static QString NoFreeSlotText();

  void RefreshPicture();
  void RedrawZones();
  void ShowZones();
  void PlaceFrame();
  void HideFrame();
  HitCode HitTest(double x, double y) const;
  static bool InHandle(double x, double y, const Shape& s);

  // Mouse handlers of the picture, positions in twips.
  void PictureMouseDown(Qt::MouseButton button, double x, double y);
  void PictureMouseMove(double x, double y);
  void PictureMouseUp(Qt::MouseButton button);
  // A Ctrl press: draws a new click zone from here to the release.
  void PictureDrawDown(double x, double y);

  // The arrow keys: moves the current zone by dx, dy pixels, or with resize its right or bottom
  // edge. False when there is no zone to move.
  bool NudgeZone(int dx, int dy, bool resize);
  // The keyboard to this window, remembering the window it came from; and back to that one (the
  // main window when there is none).
  void TakeKeyboard();
  void GiveBackKeyboard();
  // Bitmap pixels of the number shown at the top-left corner inside zone shape s.
  static QRect NumberRect(const Shape& s, int number);

  // The bitmap shown, and the file name when it could not be read (empty otherwise).
  const QImage& picture() const { return picture_; }
  const QString& unreadableFile() const { return unreadable_; }
  // The scene's picture is being decoded; the window shows what it showed until it arrives.
  bool PicturePending() const { return !pending_.isEmpty(); }

  // The eight handles, in the order in which they are shown and hidden.
  std::array<Shape*, 8> Handles() {
    return {&shpTopLeft, &shpTop,        &shpTopRight, &shpLeft,
            &shpRight,   &shpBottomLeft, &shpBottom,   &shpBottomRight};
  }
  std::array<const Shape*, 8> Handles() const {
    return {&shpTopLeft, &shpTop,        &shpTopRight, &shpLeft,
            &shpRight,   &shpBottomLeft, &shpBottom,   &shpBottomRight};
  }

  Shape shpZone;
  Shape shpTopLeft, shpTop, shpTopRight, shpLeft, shpRight, shpBottomLeft, shpBottom,
      shpBottomRight;
  std::array<Shape, 10> shpZones;  // element i - 1 belongs to zone i
  PictureImage* imgPicture;
  // Holds the picture: it scrolls only a picture larger than the screen.
  QScrollArea* scrPicture;

  HitCode mPressCode = HIT_NONE;
  HitCode mHoverCode = HIT_NONE;
  // A new zone is being drawn from mLastX, mLastY (the press); mPressCode stays 0 meanwhile.
  bool mDrawing = false;
  int mLastX = 0;
  int mLastY = 0;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Moves the edges of the pressed hit code to the mouse's x and y.
  void MoveEdges(const Editing& editing, int x, int y);
  // The rectangle of the zone being drawn, from the press to x, y.
  void DrawTo(int x, int y);
  // The pixels that the frame and its handles cover now.
  QRegion FrameRegion() const;

  // Shows the picture read from file (null: it cannot be read) and sizes the window to it.
  void ShowPicture(const QImage& image, const QString& name);
  void PictureArrived(const QString& file, const QImage& image);
  // The client area for the picture: the picture itself, or as much of it as the screen holds,
  // with scroll bars.
  QSize ClientSizeFor(QSize picture) const;

  QImage picture_;
  QString unreadable_;
  // The picture asked for and not yet arrived, and the name that an unreadable one shows.
  QString pending_;
  QString pending_name_;
  int listener_ = 0;
  int drag_group_ = 0;
  // The step that the nudges of one zone continue, and that zone (scene and slot); 0 after
  // anything else the author did here.
  int nudge_group_ = 0;
  int16_t nudge_scene_ = 0;
  int16_t nudge_zone_ = 0;
  bool nudging_ = false;
  // Where the zone being drawn was pressed, in twips.
  int draw_x_ = 0;
  int draw_y_ = 0;
  // F6 from any window of the editor, also while the keyboard is there.
  QShortcut* switch_key_ = nullptr;
  QPointer<QWidget> came_from_;
};

}  // namespace vemo
