// The scene map window: every scene in use with its picture, every jump between them, laid out
// by Graphviz on a worker thread and kept up to date with every edit.
#pragma once

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "edit/scenes.h"
#include "map/graph.h"
#include "map/scenemap.h"
#include "workers/worker.h"

class QGraphicsScene;
class QLabel;
class QMenu;
class QAction;

namespace vemo {

class SceneItem;
class LineItem;
class LabelItem;

class MapView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent);
  void Zoom(double factor);
  // Fits the map into the window: all items, or `all` (the rectangle of all items).
  void Fit();
  void Fit(const QRectF& all);
  // The scene whose box is at `at` (viewport coordinates), or 0.
  int16_t SceneAt(QPoint at) const;

  // A picture of the viewport painted a slice at a time, exactly as the view paints its items:
  // the lines of `layout` (`lines`, bottom first, as the scene stacks them) on a worker, then
  // the items `above` them. The view shows it instead of painting every item while its zoom,
  // place and size stay those it was painted at.
  void StartFrame(std::shared_ptr<const MapLayout> layout, std::vector<LineItem*> lines,
                  std::vector<QGraphicsItem*> above);
  enum class Progress { More, Waiting, Done };
  // Paints until `slice` has run `budget` nanoseconds: More to come, Waiting for the worker
  // (frameProgress() follows), or Done, the picture complete and shown.
  Progress PaintSome(const QElapsedTimer& slice, qint64 budget);
  void CancelFrame();
  // Test seams: the picture shown, and the view painting its items again.
  QImage FrameForTesting() const { return shown_.image; }
  void DropFrameForTesting() { shown_ = {}; }
  // Drawn over the map in its own coordinates: the scene the keyboard is on, the line chosen.
  void SetMarks(const QRectF& focus, const QPainterPath& chosen);

 signals:
  void sceneDoubleClicked(int16_t scene);
  void sceneMenuRequested(int16_t scene, QPoint global);
  void frameProgress();
  // A drag from scene `from` released over scene `to`, or over no scene (to 0).
  void jumpDragged(int16_t from, int16_t to, QPoint global);
  // A click on the map: the line item under it, or none.
  void lineClicked(QGraphicsItem* line);
  void lineMenuRequested(QGraphicsItem* line, QPoint global);
  // The keyboard: an arrow, Enter, the context menu key, Delete.
  void arrowPressed(int key);
  void enterPressed();
  void menuKeyPressed();
  void deletePressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QGraphicsItem* LineAt(QPoint at) const;
  void PaintMarks();

  struct Frame {
    QImage image;
    QTransform transform;
    QSize size;
  };
  struct LineJob {
    std::size_t line;  // in the layout's Lines
    QTransform transform;
  };
  enum class Stage { None, Background, Lines, Worker, Above };
  bool Fits(const Frame& frame) const;
  void Prepare(QPainter* painter) const;
  bool BeginFrame(const QElapsedTimer& slice, qint64 budget);
  std::optional<QTransform> Placed(const QGraphicsItem* item) const;
  static void PaintLines(QImage* image, const std::vector<LineJob>& jobs, const MapLayout& layout,
                         QPainter::RenderHints hints);
  void LinesPainted(std::uint64_t number, QImage image);

  Frame shown_, next_;
  std::shared_ptr<const MapLayout> frame_layout_;
  std::vector<LineItem*> lines_;
  std::vector<QGraphicsItem*> above_;
  std::vector<LineJob> jobs_;
  std::size_t cursor_ = 0;
  int filled_ = 0;  // rows of the background
  Stage stage_ = Stage::None;
  std::uint64_t number_ = 0;  // of the picture being painted; a worker's older one is dropped
  std::shared_ptr<std::atomic<std::uint64_t>> current_ =
      std::make_shared<std::atomic<std::uint64_t>>(0);  // the one the worker is to paint
  Worker worker_{"vemo-map-paint"};
  // A jump being dragged from scene drag_from_, pressed at press_ (viewport), now at drag_at_.
  int16_t drag_from_ = 0;
  bool dragging_ = false;
  QPoint press_, drag_at_;
  bool pressed_ = false;  // a press beside the scenes, a click if it does not move
  bool panning_ = false;  // by the middle button, over the scenes too
  QPoint pan_at_;
  QRectF focus_;
  QPainterPath chosen_;
};

class frmMap : public QWidget {
  Q_OBJECT
 public:
  static constexpr int THUMB_WIDTH = 96;
  static constexpr int THUMB_HEIGHT = 64;

  // Shows the window, creating it at the first show and again after its close box destroyed it.
  static frmMap* ShowWindow();
  // The window while it exists, else nullptr.
  static frmMap* Current();

  frmMap();
  ~frmMap() override;

  // Asks for a layout of the model when its map changed; the drawing shown stays until the
  // layout arrives, and then keeps the zoom and the place shown. An edit asks for it in an
  // event of its own, after the edit's.
  void Refresh();
  // カバレッジの表示 of the main window's view menu is checked: the map marks what the test plays
  // of this run reached.
  static bool CoverageShown();
  // The map of the model as it is now.
  const SceneMap& Map() {
    if (refresh_due_) Refresh();
    return map_;
  }
  // The layout drawn now: of Map() once LayoutPending() is false (a new one is drawn a slice at
  // a time, and counts as pending until it is complete).
  const MapLayout& Layout() const { return *layout_; }
  bool LayoutPending() const { return refresh_due_ || waiting_ != 0 || step_ != Step::Idle; }
  // Where scene n stands on the map drawn (scene coordinates); null when it is not on it.
  QRectF NodeRect(int16_t n) const;
  // Where the label of the jumps of one kind from scene `from` to scene `to` stands (scene
  // coordinates, its background included); null when the map has none.
  QRectF LabelRect(int16_t from, int16_t to, EdgeKind kind) const;
  // A point on the middle of that line (scene coordinates); null when the map has none.
  QPointF LinePoint(int16_t from, int16_t to, EdgeKind kind) const;

  // The scene the keyboard is on (0 for none), and the line chosen by a click (0 for none:
  // its scene From, else).
  int16_t FocusScene() const { return focus_; }
  void SetFocusScene(int16_t n);
  const DrawnEdge* ChosenLine() const;

  // The scene commands of the map's menu, also offered by the main window's scene list.
  enum class SceneCommand { Duplicate, Renumber, Empty };
  static void RunSceneCommand(SceneCommand command, int16_t n, QWidget* parent);
  // Test seams: the picture of a new scene, as the file dialog (parent, caption, folder, filter)
  // gives it (empty: cancelled); the new number of a scene among the free ones (0: cancelled).
  using FileChooser =
      std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
  static void SetFileChooserForTesting(FileChooser chooser);
  using NumberChooser = std::function<int16_t(QWidget*, int16_t, const std::vector<int16_t>&)>;
  static void SetNumberChooserForTesting(NumberChooser chooser);

  MapView* viewMap;
  QLabel* lblBanner;  // why the script cannot start, above the scenes
  QMenu* mnuScene;    // the context menu of a scene
  QAction *mnScenePlay, *mnSceneShow;
  QAction *mnSceneDuplicate, *mnSceneRenumber, *mnSceneEmpty;
  QMenu* mnuJump;  // the ways a dragged jump can be made
  QMenu* mnuLine;  // the context menu of a line
  QAction* mnLineDelete;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The view's zoom and the scene nearest its middle, to be kept across a new layout.
  struct ViewPlace {
    QTransform zoom;
    QPointF centre, offset;
    QRectF shown;
    int16_t anchor = 0;
  };
  using LineKey = std::tuple<int16_t, int16_t, int, bool, int16_t>;

  // Drawing a new layout: its items set, those it does not hold deleted, the view placed, and
  // the view's picture painted, each a slice at a time.
  enum class Step { Idle, Items, Retire, Place, Gather, Frame };
  // The layers of items, bottom first.
  enum class Layer { Lines, Scenes, Labels };

  void LayoutReady(std::uint64_t number, std::shared_ptr<const MapLayout> layout);
  // Draws `layout`, of request `number` (0 for the drawn one in a new style), a slice at a time.
  void Apply(std::uint64_t number, std::shared_ptr<const MapLayout> layout);
  // Refresh in an event of its own, while the window is on the screen.
  void RefreshSoon();
  // The title, with the counts of what the plays reached when the coverage is shown.
  void ShowTitle();
  ViewPlace RememberPlace() const;
  void RestorePlace(const ViewPlace& place);
  void DrawSome();
  void DrawAgain();
  void Place();
  QRectF ItemsRect() const;
  void StartFrame();
  void Add(QGraphicsItem* item, Layer layer);
  void DrawScene(const LaidNode& node);
  void DrawLine(const MapLayout& layout, std::size_t index);
  void ShowBanner();
  void ShowSceneMenu(int16_t n, QPoint global);
  void ChooseScene(int16_t n);
  void OfferJump(int16_t from, int16_t to, QPoint global);
  void MakeJump(int16_t from, int16_t to, const JumpChoice& way);
  void ChooseLine(QGraphicsItem* line);
  void DeleteChosenLine();
  void MoveFocus(int key);
  void ShowMarks();
  void PictureReady(const QString& file, QSize size, const QPixmap& picture);

  SceneMap map_;    // asked for
  SceneMap drawn_;  // the map of layout_
  std::shared_ptr<const MapLayout> layout_;
  std::uint64_t waiting_ = 0;  // the layout asked for and not yet drawn
  std::uint64_t drawing_ = 0;  // the layout being drawn
  Step step_ = Step::Idle;
  bool again_ = false;        // a slice is posted
  bool refresh_due_ = false;  // an edit is still to be read
  QElapsedTimer working_;     // since the slices last waited
  std::vector<QGraphicsItem*> retiring_;
  std::array<std::vector<QGraphicsItem*>, 3> groups_;  // per layer, in the order they were added
  bool built_ = false, fit_ = false;
  bool sized_ = false;  // the scene has the size of a layout
  int16_t menu_scene_ = 0;
  int16_t focus_ = 0;
  std::optional<LineKey> chosen_;
  QGraphicsScene* scene_;
  std::map<int16_t, SceneItem*> scenes_;
  struct DrawnLine {
    LineItem* line = nullptr;
    LabelItem* label = nullptr;
  };
  std::map<LineKey, DrawnLine> lines_;
  // A layout being drawn, a slice of its items at a time: the items done so far, taken out of
  // scenes_ and lines_, which keep those not reached yet.
  struct Applying {
    std::shared_ptr<const MapLayout> layout;
    SceneMap map;
    std::size_t next = 0;
    ViewPlace place;
    std::map<int16_t, SceneItem*> scenes;
    std::map<LineKey, DrawnLine> lines;
    std::map<std::size_t, MapPoint> stubs;
  } applying_;
  int listener_ = 0;
  int coverage_listener_ = 0;
};

}  // namespace vemo
