// The scene map window: every scene in use with its picture, every jump between them, laid out
// by Graphviz and kept up to date with every edit.
#pragma once

#include <QGraphicsView>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "map/graph.h"
#include "map/scenemap.h"

class QGraphicsScene;

namespace vemo {

class MapView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent);
  void Zoom(double factor);
  void Fit();

 signals:
  void sceneDoubleClicked(int16_t scene);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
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

  // Builds the map again from the model when it changed, keeping the zoom and the place shown.
  void Refresh();
  const SceneMap& Map() const { return map_; }
  const MapLayout& Layout() const { return layout_; }
  // Where scene n stands on the map (scene coordinates); null when it is not on the map.
  QRectF NodeRect(int16_t n) const;

  MapView* viewMap;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Rebuild();
  void ChooseScene(int16_t n);
  void PictureReady(const QString& file, QSize size, const QPixmap& picture);

  SceneMap map_;
  MapLayout layout_;
  bool built_ = false;
  QGraphicsScene* scene_;
  int listener_ = 0;
};

}  // namespace vemo
