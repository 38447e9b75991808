#include "forms/frmmap.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <functional>

#include "base/cp932.h"
#include "base/textfile.h"
#include "edit/edit.h"
#include "forms/frmmain.h"
#include "map/module.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "platform/module.h"
#include "platform/thumbnails.h"

namespace vemo {

namespace {

frmMap* gMap = nullptr;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

const QColor kStart(0x1a, 0x4f, 0x9c);
const QColor kFault(0xd0, 0x10, 0x10);
const QColor kEntry(0x1b, 0x7a, 0x3a);
const QColor kTimer(0x1f, 0x4f, 0xbf);
const QColor kZone(0x30, 0x30, 0x30);
constexpr int kSceneKey = 0;

QString NativeFile(const FilePath& p) {
  std::string native;
  if (!NativePath(FullPath(p), &native)) return {};
  return QFileInfo(QString::fromStdString(native)).absoluteFilePath();
}

QPen EdgePen(const DrawnEdge& edge) {
  if (!edge.Valid) return QPen(kFault, 1.5);
  switch (edge.Kind) {
    case EdgeKind::Entry:
      return QPen(kEntry, 2.4);
    case EdgeKind::Timer:
      return QPen(kTimer, 1.5, Qt::DashLine);
    case EdgeKind::Zone:
      break;
  }
  return QPen(kZone, 1.3);
}

// A scene: its picture small, its name and its marks, drawn like the DOT text's box.
class SceneItem : public QGraphicsItem {
 public:
  SceneItem(const MapScene& scene, QSizeF size) : scene_(scene), size_(size) {
    setData(kSceneKey, scene.Number);
    setToolTip(Text(Cp932ToUtf8Lossy(FullPath(scene.Picture))));
    setCursor(Qt::PointingHandCursor);
  }
  QRectF boundingRect() const override {
    return QRectF(-size_.width() / 2 - 3, -size_.height() / 2 - 3, size_.width() + 6,
                  size_.height() + 6);
  }
  void SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
  }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    QRectF box(-size_.width() / 2, -size_.height() / 2, size_.width(), size_.height());
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(scene_.Start ? kStart : QColor(0x40, 0x40, 0x40), scene_.Start ? 3 : 1.2);
    if (!scene_.Reachable) pen.setStyle(Qt::DashLine);
    p->setPen(pen);
    p->setBrush(scene_.Reachable ? QColor(Qt::white) : QColor(0xe4, 0xe4, 0xe4));
    p->drawRoundedRect(box, 6, 6);
    if (scene_.Ends) {
      // A second frame, as the DOT text's peripheries.
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(box.adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);
    }
    QRectF thumb(box.center().x() - frmMap::THUMB_WIDTH / 2.0, box.top() + 6, frmMap::THUMB_WIDTH,
                 frmMap::THUMB_HEIGHT);
    if (!picture_.isNull()) {
      QSizeF shown = QSizeF(picture_.size()).scaled(thumb.size(), Qt::KeepAspectRatio);
      QRectF at(thumb.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
      if (!scene_.Reachable) p->setOpacity(0.5);
      p->drawPixmap(at, picture_, picture_.rect());
      p->setOpacity(1);
    } else {
      p->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
      p->setBrush(Qt::NoBrush);
      p->drawRect(thumb.adjusted(8, 4, -8, -4));
    }
    QFont font = p->font();
    font.setPixelSize(12);
    p->setFont(font);
    p->setPen(scene_.Reachable ? QColor(Qt::black) : QColor(0x60, 0x60, 0x60));
    QRectF name(box.left(), thumb.bottom() + 1, box.width(), 15);
    p->drawText(name, Qt::AlignCenter, Text("シーン" + NumberText(scene_.Number)));
    font.setPixelSize(10);
    p->setFont(font);
    p->setPen(scene_.Start ? kStart : QColor(0x50, 0x50, 0x50));
    p->drawText(QRectF(box.left(), name.bottom(), box.width(), 13), Qt::AlignCenter,
                Text(SceneMarks(scene_)));
  }

 private:
  MapScene scene_;
  QSizeF size_;
  QPixmap picture_;
};

QPointF At(const MapPoint& p) { return {p.X, p.Y}; }

MapLayout LayOut(const SceneMap& map) {
  std::string error;
  const MapModule* module = OpenModule<MapModule>(&error);
  if (module == nullptr) {
    // Only a broken installation gets here: said on the window and for whoever runs it.
    std::fprintf(stderr, "vemo: the map module cannot be opened: %s\n", error.c_str());
    MapLayout layout;
    layout.Error = "Graphviz could not be loaded: " + error;
    return layout;
  }
  return module->LayOut(map);
}

}  // namespace

MapView::MapView(QWidget* parent) : QGraphicsView(parent) {
  setObjectName("viewMap");
  setDragMode(QGraphicsView::ScrollHandDrag);
  setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setBackgroundBrush(QColor(0xf4, 0xf4, 0xf0));
}

void MapView::Zoom(double factor) {
  const double now = transform().m11();
  // Between a whole map of 100 scenes on a small screen and a thumbnail larger than itself.
  const double next = std::clamp(now * factor, 0.05, 8.0);
  scale(next / now, next / now);
}

void MapView::Fit() {
  if (scene() == nullptr) return;
  resetTransform();
  const QRectF all = scene()->itemsBoundingRect();
  scene()->setSceneRect(all.adjusted(-20, -20, 20, 20));
  fitInView(all.adjusted(-10, -10, 10, 10), Qt::KeepAspectRatio);
  // Never larger than life: a small map stays at its own size.
  if (transform().m11() > 1) resetTransform();
}

void MapView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    Zoom(std::pow(1.15, event->angleDelta().y() / 120.0));
    event->accept();
    return;
  }
  QGraphicsView::wheelEvent(event);
}

void MapView::keyPressEvent(QKeyEvent* event) {
  // The keys zoom about the middle of the view, the wheel about the mouse.
  auto about_centre = [this](const std::function<void()>& change) {
    const auto anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    change();
    setTransformationAnchor(anchor);
  };
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      about_centre([this] { Zoom(1.25); });
      break;
    case Qt::Key_Minus:
      about_centre([this] { Zoom(1 / 1.25); });
      break;
    case Qt::Key_0:
      Fit();
      break;
    default:
      QGraphicsView::keyPressEvent(event);
      return;
  }
  event->accept();
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  for (QGraphicsItem* item : items(event->position().toPoint())) {
    bool ok = false;
    int n = item->data(kSceneKey).toInt(&ok);
    if (ok && n > 0) {
      emit sceneDoubleClicked(static_cast<int16_t>(n));
      event->accept();
      return;
    }
  }
  QGraphicsView::mouseDoubleClickEvent(event);
}

frmMap* frmMap::ShowWindow() {
  if (!gMap) gMap = new frmMap;
  gMap->show();
  gMap->raise();
  gMap->activateWindow();
  return gMap;
}

frmMap* frmMap::Current() { return gMap; }

frmMap::frmMap() : QWidget(nullptr, Qt::Window) {
  gMap = this;
  setObjectName("frmMap");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("シナリオマップ"));
  resize(640, 560);
  scene_ = new QGraphicsScene(this);
  viewMap = new MapView(this);
  viewMap->setScene(scene_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(viewMap);
  connect(viewMap, &MapView::sceneDoubleClicked, this, &frmMap::ChooseScene);
  connect(ThumbnailLoader::Instance(), &ThumbnailLoader::ready, this, &frmMap::PictureReady);
  // Every edit shows at once while the window is on the screen; a hidden window catches up
  // when it is shown.
  listener_ = AddModelListener([this](int16_t) {
    if (isVisible()) Refresh();
  });
}

frmMap::~frmMap() {
  RemoveModelListener(listener_);
  if (gMap == this) gMap = nullptr;
}

void frmMap::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const bool first = !built_;
  Refresh();
  if (first) viewMap->Fit();
}

void frmMap::Refresh() {
  SceneMap map = BuildSceneMap(gScenes, gSettings);
  // A zone drag or a sound changes nothing on the map: no new layout for it.
  if (built_ && map == map_) return;
  map_ = std::move(map);
  built_ = true;
  Rebuild();
}

QRectF frmMap::NodeRect(int16_t n) const {
  for (const LaidNode& node : layout_.Nodes)
    if (node.Scene == n)
      return QRectF(node.Centre.X - node.Width / 2, node.Centre.Y - node.Height / 2, node.Width,
                    node.Height);
  return {};
}

void frmMap::Rebuild() {
  // The view keeps its zoom, and the scene nearest its centre stays where it was on the screen
  // even when the new layout moves it.
  const QTransform zoom = viewMap->transform();
  const QPointF centre = viewMap->mapToScene(viewMap->viewport()->rect().center());
  const QRectF shown = viewMap->mapToScene(viewMap->viewport()->rect()).boundingRect();
  const bool had_items = !scene_->items().isEmpty();
  int16_t anchor = 0;
  double nearest = 0;
  for (const LaidNode& node : layout_.Nodes) {
    const double d = QLineF(QPointF(node.Centre.X, node.Centre.Y), centre).length();
    if (node.Scene != 0 && (anchor == 0 || d < nearest)) {
      anchor = node.Scene;
      nearest = d;
    }
  }
  const QPointF offset = anchor != 0 ? centre - NodeRect(anchor).center() : QPointF();

  scene_->clear();
  layout_ = LayOut(map_);
  if (map_.Scenes.empty() || !layout_.Error.empty()) {
    auto* why =
        scene_->addSimpleText(Text(layout_.Error.empty() ? map_.EmptyReason : layout_.Error));
    scene_->setSceneRect(why->boundingRect().adjusted(-20, -20, 20, 20));
    return;
  }
  scene_->setSceneRect(-20, -20, layout_.Width + 40, layout_.Height + 40);

  for (const LaidEdge& line : layout_.Lines) {
    const DrawnEdge& edge = layout_.Edges[line.Edge];
    QPainterPath path(At(line.Curve.front()));
    for (std::size_t i = 1; i + 2 < line.Curve.size(); i += 3)
      path.cubicTo(At(line.Curve[i]), At(line.Curve[i + 1]), At(line.Curve[i + 2]));
    QPen pen = EdgePen(edge);
    auto* item = scene_->addPath(path, pen);
    item->setZValue(-1);
    QString tip = Text(edge.Valid ? edge.Label : edge.Fault);
    item->setToolTip(tip);
    // The head: an arrow for a jump that lands, a bar across the end for one that does not.
    QPointF end = At(line.Curve.back());
    QPointF tip_at = line.Arrow ? At(line.ArrowTip) : end;
    QLineF axis(end, tip_at);
    if (axis.length() < 1) axis = QLineF(At(line.Curve[line.Curve.size() - 2]), end);
    QLineF unit = axis.unitVector();
    QPointF d = (unit.p2() - unit.p1());
    QPointF n(-d.y(), d.x());
    QPolygonF head;
    if (edge.Valid) {
      head << tip_at << tip_at - d * 8 + n * 3.5 << tip_at - d * 8 - n * 3.5;
      auto* arrow = scene_->addPolygon(head, QPen(pen.color(), 1), pen.color());
      arrow->setZValue(-1);
    } else {
      auto* bar = scene_->addLine(QLineF(tip_at + n * 6, tip_at - n * 6), QPen(kFault, 2.5));
      bar->setToolTip(tip);
    }
    QStringList lines = Text(edge.Label).split('\n');
    auto* label = scene_->addSimpleText(lines.join(", "));
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    label->setBrush(pen.color());
    QRectF r = label->boundingRect();
    // Beside the line, on its right as it runs, so that the labels of a jump there and one back
    // do not cover each other.
    QPointF centre = At(line.LabelAt);
    QLineF chord(At(line.Curve.front()), end);
    if (chord.length() > 1) {
      QLineF u = chord.unitVector();
      QPointF right(-(u.dy()), u.dx());
      centre += QPointF(right.x() * (r.width() / 2 + 3), right.y() * (r.height() / 2 + 2));
    }
    label->setPos(centre - QPointF(r.width() / 2, r.height() / 2));
    auto* back = scene_->addRect(r.translated(label->pos()).adjusted(-2, 0, 2, 0), Qt::NoPen,
                                 QColor(0xf4, 0xf4, 0xf0, 210));
    // Above the scenes: a label is never hidden under a box.
    back->setZValue(2);
    label->setZValue(2.1);
    label->setToolTip(tip);
  }
  for (const LaidNode& node : layout_.Nodes) {
    if (node.Scene == 0) {
      const DrawnEdge& edge = layout_.Edges[node.Edge];
      auto* dot =
          scene_->addEllipse(node.Centre.X - 4, node.Centre.Y - 4, 8, 8, QPen(kFault), kFault);
      dot->setToolTip(Text(edge.Fault));
      continue;
    }
    const MapScene* info = map_.Find(node.Scene);
    if (info == nullptr) continue;
    auto* item = new SceneItem(*info, QSizeF(node.Width, node.Height));
    item->setPos(node.Centre.X, node.Centre.Y);
    item->setZValue(1);
    scene_->addItem(item);
    const QString file = NativeFile(info->Picture);
    const QSize size(THUMB_WIDTH, THUMB_HEIGHT);
    QPixmap picture;
    if (ThumbnailLoader::Instance()->Cached(file, size, &picture))
      item->SetPicture(picture);
    else
      ThumbnailLoader::Instance()->Request(file, size);
  }
  if (had_items) {
    viewMap->setTransform(zoom);
    const QRectF moved = NodeRect(anchor);
    const QPointF now = moved.isNull() ? centre : moved.center() + offset;
    // The area shown stays part of the scene, so that the view can stay on it when the map
    // shrinks there; fitting drops it again.
    scene_->setSceneRect(scene_->sceneRect().united(shown.translated(now - centre)));
    viewMap->centerOn(now);
  }
}

void frmMap::PictureReady(const QString& file, QSize size, const QPixmap& picture) {
  if (size != QSize(THUMB_WIDTH, THUMB_HEIGHT)) return;
  for (QGraphicsItem* item : scene_->items()) {
    bool ok = false;
    int n = item->data(kSceneKey).toInt(&ok);
    if (!ok || n < 1) continue;
    const MapScene* info = map_.Find(static_cast<int16_t>(n));
    if (info != nullptr && NativeFile(info->Picture) == file)
      static_cast<SceneItem*>(item)->SetPicture(picture);
  }
}

void frmMap::ChooseScene(int16_t n) {
  frmMain* main = MainWindow();
  if (main == nullptr || n < 1 || n > MAX_SCENE) return;
  // Exactly what choosing the scene in the scene list does, gDirty included.
  main->cmbScene->setCurrentIndex(n - 1);
  main->ChooseScene(n - 1);
}

}  // namespace vemo
