// The scene map window: every scene in use with its picture, every jump between them, laid out
// by Graphviz on a worker thread and kept up to date with every edit.
#pragma once

#include <QGraphicsView>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "map/graph.h"
#include "map/scenemap.h"

class QGraphicsScene;
class QLabel;
class QMenu;
class QAction;

namespace vemo {

class MapView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent);
  void Zoom(double factor);
  void Fit();
  // The scene whose box is at `at` (viewport coordinates), or 0.
  int16_t SceneAt(QPoint at) const;

 signals:
  void sceneDoubleClicked(int16_t scene);
  void sceneMenuRequested(int16_t scene, QPoint global);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class SceneItem;
class LineItem;
class LabelItem;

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
  // layout arrives, and then keeps the zoom and the place shown.
  void Refresh();
  // The map of the model as the window last read it.
  const SceneMap& Map() const { return map_; }
  // The layout drawn now: of Map() once LayoutPending() is false (a new one is drawn a slice at
  // a time, and counts as pending until it is complete).
  const MapLayout& Layout() const { return layout_; }
  bool LayoutPending() const { return waiting_ != 0; }
  // Where scene n stands on the map drawn (scene coordinates); null when it is not on it.
  QRectF NodeRect(int16_t n) const;

  MapView* viewMap;
  QLabel* lblBanner;  // why the script cannot start, above the scenes
  QMenu* mnuScene;    // the context menu of a scene
  QAction *mnScenePlay, *mnSceneShow;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The view's zoom and the scene nearest its middle, to be kept across a new layout.
  struct Place {
    QTransform zoom;
    QPointF centre, offset;
    QRectF shown;
    int16_t anchor = 0;
  };
  using LineKey = std::tuple<int16_t, int16_t, int, bool, int16_t>;

  void LayoutReady(std::uint64_t number, std::shared_ptr<const MapLayout> layout);
  Place RememberPlace() const;
  void RestorePlace(const Place& place);
  void DrawSome();
  void DrawScene(const LaidNode& node);
  void DrawLine(const MapLayout& layout, const LaidEdge& laid);
  void ShowBanner();
  void ShowSceneMenu(int16_t n, QPoint global);
  void ChooseScene(int16_t n);
  void PictureReady(const QString& file, QSize size, const QPixmap& picture);

  SceneMap map_;    // asked for
  SceneMap drawn_;  // the map of layout_
  MapLayout layout_;
  std::uint64_t waiting_ = 0;  // the layout asked for and not yet arrived
  bool built_ = false, fit_ = false;
  int16_t menu_scene_ = 0;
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
    Place place;
    std::map<int16_t, SceneItem*> scenes;
    std::map<LineKey, DrawnLine> lines;
    std::map<std::size_t, MapPoint> stubs;
  } applying_;
  int listener_ = 0;
};

}  // namespace vemo
