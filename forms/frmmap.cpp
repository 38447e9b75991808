#include "forms/frmmap.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointer>
#include <QScrollBar>
#include <QStaticText>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "edit/edit.h"
#include "forms/frmmain.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/project.h"
#include "model/scenario.h"
#include "model/stored.h"
#include "platform/dragdata.h"
#include "platform/maplayout.h"
#include "platform/recentfiles.h"
#include "platform/singlewindow.h"
#include "platform/texts.h"
#include "platform/thumbnails.h"
#include "play/coverage.h"

namespace vemo {

namespace {

SingleWindow<frmMap> gMap;

QString Utf8Text(const std::string& utf8) { return QString::fromStdString(utf8); }

const QColor kStart(0x1a, 0x4f, 0x9c);
const QColor kFault(0xd0, 0x10, 0x10);
const QColor kEntry(0x1b, 0x7a, 0x3a);
const QColor kTimer(0x1f, 0x4f, 0xbf);
const QColor kZone(0x30, 0x30, 0x30);
const QColor kBackground(0xf4, 0xf4, 0xf0);
// What no test play reached, when the coverage is shown.
const QColor kUnplayed(0xa8, 0xa8, 0xa8);
constexpr int kSceneKey = 0;
// The longest slice of the user-interface thread that drawing a new layout takes before it lets
// other events in: well under what an edit of the scenario itself takes.
constexpr qint64 kSliceNs = 100000;
// The longest the slices run one after the other before the thread waits.
constexpr qint64 kWorkNs = 2000000;
// Below this zoom a label of 10 pixels is under 4 on the screen: not drawn at all.
constexpr double kLabelsFrom = 0.4;
// Between the rows of the labels of one line.
constexpr double kLabelSpacing = 2;

QString NativeFile(const FilePath& p) {
  std::string native;
  if (!NativePath(FullPath(p), &native)) return {};
  return QFileInfo(QString::fromStdString(native)).absoluteFilePath();
}

QPen EdgePen(const DrawnEdge& edge) {
  // A faulty jump stays red: its fault matters more than whether it was played.
  if (!edge.Valid) return QPen(kFault, 1.5);
  QPen pen(kZone, 1.3);
  switch (edge.Kind) {
    case EdgeKind::Entry:
      pen = QPen(kEntry, 2.4);
      break;
    case EdgeKind::Timer:
      pen = QPen(kTimer, 1.5, Qt::DashLine);
      break;
    case EdgeKind::Zone:
      break;
  }
  if (edge.Unplayed) {
    pen.setColor(kUnplayed);
    pen.setStyle(Qt::DotLine);
  }
  return pen;
}

QString EdgeTip(const DrawnEdge& edge) { return Utf8Text(edge.Valid ? edge.Label : edge.Fault); }

QPointF At(const MapPoint& p) { return {p.X, p.Y}; }

// The application's font at 10 or 12 pixels, made once.
const QFont& Font(int pixels) {
  static const auto make = [](int size) {
    QFont font;
    font.setPixelSize(size);
    return font;
  };
  static const QFont small = make(10), large = make(12);
  return pixels == 10 ? small : large;
}

// The size of a line's label, measured once for each text: the labels of a map repeat a few
// texts many times.
QSizeF LabelSize(const QString& text) {
  static QHash<QString, QSizeF> sizes;
  static const QFontMetricsF metrics(Font(10));
  auto it = sizes.constFind(text);
  if (it != sizes.constEnd()) return *it;
  if (sizes.size() > 4096) sizes.clear();
  return *sizes.insert(text, metrics.size(0, text));
}

QRectF NodeBox(const LaidNode& node) {
  return QRectF(node.Centre.X - node.Width / 2, node.Centre.Y - node.Height / 2, node.Width,
                node.Height);
}

}  // namespace

// A few dozen items of one layer. After every change the scene goes through each of its
// top-level items, and through the children only of those whose children changed: one item per
// line, label and scene at the top would cost it a pass over thousands of them for every slice
// of a new layout.
class MapGroup : public QGraphicsItem {
 public:
  static constexpr int kSize = 64;
  explicit MapGroup(double z) {
    setFlag(ItemHasNoContents);
    setZValue(z);
  }
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// A scene: its picture small, its name and its marks, drawn like the DOT text's box.
class SceneItem : public QGraphicsItem {
 public:
  SceneItem() {
    setCursor(Qt::PointingHandCursor);
    setZValue(1);
  }
  const MapScene& Scene() const { return scene_; }
  // The scene's box and texts; false when nothing changed.
  bool Set(const MapScene& scene, QSizeF size) {
    if (scene == scene_ && size == size_) return false;
    prepareGeometryChange();
    if (!(scene.Picture == scene_.Picture)) picture_ = {};
    scene_ = scene;
    size_ = size;
    setData(kSceneKey, scene.Number);
    setToolTip(Utf8Text(Cp932ToUtf8Lossy(FullPath(scene.Picture))));
    name_.setText(Text("シーン%1", {QString::fromStdString(NumberText(scene.Number))}));
    marks_.setText(Utf8Text(SceneMarks(scene)));
    name_.prepare(QTransform(), Font(12));
    marks_.prepare(QTransform(), Font(10));
    update();
    return true;
  }
  QRectF boundingRect() const override {
    return QRectF(-size_.width() / 2 - 3, -size_.height() / 2 - 3, size_.width() + 6,
                  size_.height() + 6);
  }
  void SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
  }
  bool HasPicture() const { return !picture_.isNull(); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    QRectF box(-size_.width() / 2, -size_.height() / 2, size_.width(), size_.height());
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(scene_.Start ? kStart : QColor(0x40, 0x40, 0x40), scene_.Start ? 3 : 1.2);
    if (!scene_.Reachable) pen.setStyle(Qt::DashLine);
    if (scene_.Unplayed) {
      pen.setColor(kUnplayed);
      if (scene_.Reachable) pen.setStyle(Qt::DotLine);
    }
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
      if (!scene_.Reachable || scene_.Unplayed) p->setOpacity(0.5);
      p->drawPixmap(at, picture_, picture_.rect());
      p->setOpacity(1);
    } else {
      p->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
      p->setBrush(Qt::NoBrush);
      p->drawRect(thumb.adjusted(8, 4, -8, -4));
    }
    p->setFont(Font(12));
    p->setPen(scene_.Reachable && !scene_.Unplayed ? QColor(Qt::black) : QColor(0x60, 0x60, 0x60));
    QRectF name(box.left(), thumb.bottom() + 1, box.width(), 15);
    DrawCentred(p, name_, name);
    p->setFont(Font(10));
    p->setPen(scene_.Start ? kStart : QColor(0x50, 0x50, 0x50));
    DrawCentred(p, marks_, QRectF(box.left(), name.bottom(), box.width(), 13));
    if (scene_.Unplayed) {
      // A tag over the picture's corner: the marks' line has no room left for it.
      static const QStaticText tag = [] {
        QStaticText text(Text(UNPLAYED_MARK));
        text.prepare(QTransform(), Font(10));
        return text;
      }();
      const QSizeF size = tag.size() + QSizeF(6, 2);
      const QRectF at(thumb.right() - size.width() + 2, thumb.top() - 2, size.width(),
                      size.height());
      p->setPen(Qt::NoPen);
      p->setBrush(QColor(0x80, 0x80, 0x80));
      p->drawRoundedRect(at, 3, 3);
      p->setPen(Qt::white);
      DrawCentred(p, tag, at);
    }
  }

 private:
  // A text laid out once and kept: painting only places it.
  static void DrawCentred(QPainter* p, const QStaticText& text, const QRectF& in) {
    const QSizeF size = text.size();
    p->drawStaticText(in.center() - QPointF(size.width() / 2, size.height() / 2), text);
  }

  MapScene scene_;
  QSizeF size_;
  QPixmap picture_;
  QStaticText name_, marks_;
};

namespace {

// How a line of jumps is drawn: its curve, its head (an arrow for a jump that lands, a bar
// across the end and the stub's dot for one that does not). Made from the layout alone, so that
// the worker that paints the lines of a new picture makes it as the line's item does.
struct LineLook {
  QPen pen;
  QPainterPath path;
  QPolygonF head;
  QLineF bar;
  std::optional<MapPoint> stub;
  bool valid = true;
  QRectF bounds;
};

LineLook MakeLook(const DrawnEdge& edge, const LaidEdge& line, std::optional<MapPoint> stub) {
  LineLook look;
  look.valid = edge.Valid;
  look.stub = stub;
  look.pen = EdgePen(edge);
  look.path = QPainterPath(At(line.Curve.front()));
  for (std::size_t i = 1; i + 2 < line.Curve.size(); i += 3)
    look.path.cubicTo(At(line.Curve[i]), At(line.Curve[i + 1]), At(line.Curve[i + 2]));
  const QPointF end = At(line.Curve.back());
  const QPointF tip = line.Arrow ? At(line.ArrowTip) : end;
  QLineF axis(end, tip);
  if (axis.length() < 1 && line.Curve.size() >= 2)
    axis = QLineF(At(line.Curve[line.Curve.size() - 2]), end);
  const QLineF unit = axis.unitVector();
  const QPointF d = unit.p2() - unit.p1();
  const QPointF n(-d.y(), d.x());
  if (edge.Valid)
    look.head << tip << tip - d * 8 + n * 3.5 << tip - d * 8 - n * 3.5;
  else
    look.bar = QLineF(tip + n * 6, tip - n * 6);
  look.bounds = look.path.controlPointRect().united(look.head.boundingRect());
  if (!edge.Valid) look.bounds |= QRectF(look.bar.p1(), look.bar.p2()).normalized();
  if (stub) look.bounds |= QRectF(At(*stub) - QPointF(5, 5), QSizeF(10, 10));
  look.bounds.adjust(-4, -4, 4, 4);
  return look;
}

void DrawLook(QPainter* p, const LineLook& look) {
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(look.pen);
  p->setBrush(Qt::NoBrush);
  p->drawPath(look.path);
  if (look.valid) {
    p->setPen(QPen(look.pen.color(), 1));
    p->setBrush(look.pen.color());
    p->drawPolygon(look.head);
  } else {
    p->setPen(QPen(kFault, 2.5));
    p->drawLine(look.bar);
  }
  if (look.stub) {
    p->setPen(QPen(kFault));
    p->setBrush(kFault);
    p->drawEllipse(At(*look.stub), 4, 4);
  }
}

}  // namespace

// A line of jumps on the map.
class LineItem : public QGraphicsItem {
 public:
  LineItem() { setZValue(-1); }
  bool Set(const DrawnEdge& edge, const LaidEdge& line, std::optional<MapPoint> stub) {
    if (edge == edge_ && line == line_ && stub == stub_) return false;
    prepareGeometryChange();
    edge_ = edge;
    line_ = line;
    stub_ = stub;
    look_ = MakeLook(edge, line, stub);
    shape_ = {};
    setToolTip(EdgeTip(edge));
    update();
    return true;
  }
  const DrawnEdge& Edge() const { return edge_; }
  const QPainterPath& Path() const { return look_.path; }
  // The slots of scene From whose jumps the line draws.
  void SetSlots(std::vector<int16_t> held) { slots_ = std::move(held); }
  const std::vector<int16_t>& Slots() const { return slots_; }
  // Where the line stands in the layout drawn.
  void SetIndex(std::size_t index) { index_ = index; }
  std::size_t Index() const { return index_; }
  QRectF boundingRect() const override { return look_.bounds; }
  // Stroked only when the mouse asks (a tool tip, a click): most lines are never pointed at.
  QPainterPath shape() const override {
    if (shape_.isEmpty()) {
      QPainterPathStroker stroker;
      stroker.setWidth(6);
      shape_ = stroker.createStroke(look_.path);
      shape_.addPolygon(look_.head);
      if (!edge_.Valid) {
        QPainterPath bar(look_.bar.p1());
        bar.lineTo(look_.bar.p2());
        shape_.addPath(stroker.createStroke(bar));
      }
      if (stub_) shape_.addEllipse(At(*stub_), 5, 5);
    }
    return shape_;
  }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    DrawLook(p, look_);
  }

 private:
  DrawnEdge edge_;
  LaidEdge line_;
  std::optional<MapPoint> stub_;
  LineLook look_;
  mutable QPainterPath shape_;
  std::size_t index_ = 0;
  std::vector<int16_t> slots_;
};

// The label of a line, above the scenes so that a box never hides it; laid out once, and left
// out when the map is zoomed so far out that it could not be read.
class LabelItem : public QGraphicsItem {
 public:
  LabelItem() { setZValue(2); }
  bool Set(const DrawnEdge& edge, const LaidEdge& line) {
    QString text = Utf8Text(edge.Label).split('\n').join(", ");
    if (edge.Unplayed) text += Text("（未再生）");
    // Beside the line, on its right as it runs, so that the labels of a jump there and one back
    // do not cover each other. The labels of the kinds of jump on one line stand in a column
    // there, a row each, as high as the text.
    const QFont& font = Font(10);
    const QSizeF size = LabelSize(text);
    const int rows = std::max(line.LabelRows, 1);
    const double column = rows * size.height() + (rows - 1) * kLabelSpacing;
    QPointF centre = At(line.LabelAt);
    QLineF chord(At(line.Curve.front()), At(line.Curve.back()));
    if (chord.length() > 1) {
      QLineF u = chord.unitVector();
      QPointF right(-(u.dy()), u.dx());
      centre += QPointF(right.x() * (size.width() / 2 + 3), right.y() * (column / 2 + 2));
    }
    centre.ry() += line.LabelRow * (size.height() + kLabelSpacing) - (column - size.height()) / 2;
    const QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
    const QColor colour = EdgePen(edge).color();
    if (text == text_.text() && box == box_ && colour == colour_) return false;
    prepareGeometryChange();
    text_.setText(text);
    text_.setTextFormat(Qt::PlainText);
    font_ = font;
    box_ = box;
    colour_ = colour;
    setToolTip(EdgeTip(edge));
    update();
    return true;
  }
  QRectF boundingRect() const override { return box_.adjusted(-2, 0, 2, 0); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*) override {
    if (option->levelOfDetailFromTransform(p->worldTransform()) < kLabelsFrom) return;
    p->fillRect(boundingRect(), QColor(0xf4, 0xf4, 0xf0, 210));
    p->setFont(font_);
    p->setPen(colour_);
    p->drawStaticText(box_.topLeft(), text_);
  }

 private:
  QStaticText text_;
  QFont font_;
  QRectF box_;
  QColor colour_;
};

MapView::MapView(QWidget* parent) : QGraphicsView(parent) {
  setObjectName("viewMap");
  setDragMode(QGraphicsView::ScrollHandDrag);
  setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setBackgroundBrush(kBackground);
  // A new layout moves most items: one repaint of the view costs less than the region of each.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

void MapView::Zoom(double factor) {
  const double now = transform().m11();
  // Between a whole map of 100 scenes on a small screen and a thumbnail larger than itself.
  const double next = std::clamp(now * factor, 0.05, 8.0);
  scale(next / now, next / now);
}

void MapView::Fit() {
  if (scene() != nullptr) Fit(scene()->itemsBoundingRect());
}

void MapView::Fit(const QRectF& all) {
  if (scene() == nullptr) return;
  resetTransform();
  scene()->setSceneRect(all.adjusted(-20, -20, 20, 20));
  fitInView(all.adjusted(-10, -10, 10, 10), Qt::KeepAspectRatio);
  // Never larger than life: a small map stays at its own size.
  if (transform().m11() > 1) resetTransform();
}

bool MapView::Fits(const Frame& frame) const {
  return !frame.image.isNull() && frame.size == viewport()->size() &&
         frame.image.devicePixelRatio() == viewport()->devicePixelRatioF() &&
         frame.transform == viewportTransform();
}

// The painter as QGraphicsView::paintEvent sets it up.
void MapView::Prepare(QPainter* painter) const {
  painter->setRenderHints(painter->renderHints(), false);
  painter->setRenderHints(renderHints(), true);
  if (isTransformed()) painter->setWorldTransform(viewportTransform());
}

void MapView::StartFrame(std::shared_ptr<const MapLayout> layout, std::vector<LineItem*> lines,
                         std::vector<QGraphicsItem*> above) {
  frame_layout_ = std::move(layout);
  lines_ = std::move(lines);
  above_ = std::move(above);
  stage_ = Stage::Background;
  filled_ = 0;
  current_->store(++number_);
}

bool MapView::BeginFrame(const QElapsedTimer& slice, qint64 budget) {
  if (filled_ == 0) {
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // Opaque, as the window's own: showing it is a copy. The image of the picture before last
    // is painted over again.
    if (next_.image.size() != pixels) next_.image = QImage(pixels, QImage::Format_RGB32);
    next_.image.setDevicePixelRatio(ratio);
    next_.size = size;
    next_.transform = viewportTransform();
  }
  // What the viewport's own background makes of it (QImage::fill for an opaque colour), a few
  // rows at a time: a new image faults in every page of its few MB as it is first written.
  const QRgb pixel = viewport()->palette().brush(viewport()->backgroundRole()).color().rgb();
  while (filled_ < next_.image.height()) {
    auto* row = reinterpret_cast<QRgb*>(next_.image.scanLine(filled_++));
    std::fill(row, row + next_.image.width(), pixel);
    if (slice.nsecsElapsed() > budget) return false;
  }
  // Then the view's background brush over it.
  QPainter painter(&next_.image);
  Prepare(&painter);
  painter.save();
  drawBackground(&painter, mapToScene(viewport()->rect()).boundingRect());
  painter.restore();
  cursor_ = 0;
  jobs_.clear();
  return true;
}

// The item's transform as the scene paints it: its own after the view's; none when the scene
// leaves it out, outside the viewport by more than 2 pixels.
std::optional<QTransform> MapView::Placed(const QGraphicsItem* item) const {
  if (!item->isVisible()) return std::nullopt;
  QTransform transform = item->sceneTransform();
  if (isTransformed()) transform *= viewportTransform();
  const QRect bounds =
      transform.mapRect(item->boundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
  if (!bounds.intersects(QRect(QPoint(0, 0), next_.size))) return std::nullopt;
  return transform;
}

MapView::Progress MapView::PaintSome(const QElapsedTimer& slice, qint64 budget) {
  if (stage_ == Stage::None) return Progress::Done;
  // Again from the background when the view moved meanwhile.
  if ((stage_ != Stage::Background || filled_ > 0) &&
      (next_.size != viewport()->size() || next_.transform != viewportTransform())) {
    current_->store(++number_);
    stage_ = Stage::Background;
    filled_ = 0;
  }
  if (stage_ == Stage::Background) {
    if (BeginFrame(slice, budget)) stage_ = Stage::Lines;
    return Progress::More;
  }
  if (stage_ == Stage::Lines) {
    // Thousands of curves to stroke: the worker paints them, from the layout.
    for (; cursor_ < lines_.size(); ++cursor_) {
      if (auto transform = Placed(lines_[cursor_]))
        jobs_.push_back({lines_[cursor_]->Index(), *transform});
      if (slice.nsecsElapsed() > budget) {
        ++cursor_;
        return Progress::More;
      }
    }
    stage_ = Stage::Worker;
    const QPainter::RenderHints hints = renderHints();
    // A newer picture asked for takes the place of one still waiting.
    worker_.Request([image = std::move(next_.image), jobs = std::move(jobs_),
                     layout = frame_layout_, hints, number = number_, current = current_,
                     view = QPointer<MapView>(this)](std::uint64_t) mutable -> Worker::Deliver {
      if (current->load() != number) return nullptr;  // a newer picture is on its way already
      PaintLines(&image, jobs, *layout, hints);
      QMetaObject::invokeMethod(
          qApp,
          [view, number, image = std::move(image)]() mutable {
            if (view) view->LinesPainted(number, std::move(image));
          },
          Qt::QueuedConnection);
      return nullptr;
    });
    next_.image = QImage();
    jobs_.clear();
    return Progress::Waiting;
  }
  if (stage_ == Stage::Worker) return Progress::Waiting;
  QPainter painter(&next_.image);
  Prepare(&painter);
  QStyleOptionGraphicsItem option;
  // The scenes and labels above the lines, each as the scene paints it, the painter's state kept
  // around it.
  while (cursor_ < above_.size()) {
    QGraphicsItem* item = above_[cursor_++];
    if (auto transform = Placed(item)) {
      painter.save();
      painter.setWorldTransform(*transform);
      item->paint(&painter, &option, viewport());
      painter.restore();
    }
    if (cursor_ < above_.size() && slice.nsecsElapsed() > budget) return Progress::More;
  }
  painter.save();
  drawForeground(&painter, mapToScene(viewport()->rect()).boundingRect());
  painter.restore();
  painter.end();
  std::swap(shown_, next_);
  CancelFrame();
  viewport()->update();
  return Progress::Done;
}

void MapView::PaintLines(QImage* image, const std::vector<LineJob>& jobs, const MapLayout& layout,
                         QPainter::RenderHints hints) {
  std::map<std::size_t, MapPoint> stubs;
  for (const LaidNode& node : layout.Nodes)
    if (node.Scene == 0) stubs[node.Edge] = node.Centre;
  QPainter painter(image);
  painter.setRenderHints(painter.renderHints(), false);
  painter.setRenderHints(hints, true);
  for (const LineJob& job : jobs) {
    const LaidEdge& line = layout.Lines[job.line];
    std::optional<MapPoint> stub;
    if (auto it = stubs.find(line.Edge); it != stubs.end()) stub = it->second;
    const LineLook look = MakeLook(layout.Edges[line.Edge], line, stub);
    painter.save();
    painter.setWorldTransform(job.transform);
    DrawLook(&painter, look);
    painter.restore();
  }
}

void MapView::LinesPainted(std::uint64_t number, QImage image) {
  if (number != number_ || stage_ != Stage::Worker) return;
  next_.image = std::move(image);
  cursor_ = 0;
  stage_ = Stage::Above;
  emit frameProgress();
}

void MapView::CancelFrame() {
  frame_layout_.reset();
  lines_.clear();
  above_.clear();
  jobs_.clear();
  cursor_ = 0;
  stage_ = Stage::None;
  current_->store(++number_);
}

void MapView::paintEvent(QPaintEvent* event) {
  // The picture of the items as they are, or as they were until the one of their change is
  // complete.
  if (Fits(shown_)) {
    {
      QPainter painter(viewport());
      painter.drawImage(QPointF(0, 0), shown_.image);
    }
    return PaintMarks();
  }
  QGraphicsView::paintEvent(event);
  PaintMarks();
}

void MapView::SetMarks(const QRectF& focus, const QPainterPath& chosen) {
  if (focus == focus_ && chosen == chosen_) return;
  focus_ = focus;
  chosen_ = chosen;
  viewport()->update();
}

// Over the picture of the items, so that a mark costs no new picture.
void MapView::PaintMarks() {
  if (focus_.isNull() && chosen_.isEmpty() && !dragging_) return;
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  p.setTransform(viewportTransform());
  if (!chosen_.isEmpty()) {
    p.setPen(QPen(QColor(0xff, 0xa0, 0x00, 170), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(chosen_);
  }
  if (!focus_.isNull()) {
    p.setPen(QPen(QColor(0xff, 0x8c, 0x00), 2.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(focus_.adjusted(-5, -5, 5, 5), 8, 8);
  }
  if (dragging_) {
    p.resetTransform();
    p.setPen(QPen(kStart, 2, Qt::DashLine));
    p.drawLine(press_, drag_at_);
  }
}

int16_t MapView::SceneAt(QPoint at) const {
  for (QGraphicsItem* item : items(at)) {
    bool ok = false;
    const int n = item->data(kSceneKey).toInt(&ok);
    if (ok && n > 0) return static_cast<int16_t>(n);
  }
  return 0;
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
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      emit arrowPressed(event->key());
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit enterPressed();
      break;
    case Qt::Key_Menu:
      emit menuKeyPressed();
      break;
    case Qt::Key_Delete:
      emit deletePressed();
      break;
    default:
      QGraphicsView::keyPressEvent(event);
      return;
  }
  event->accept();
}

QGraphicsItem* MapView::LineAt(QPoint at) const {
  for (QGraphicsItem* item : items(at))
    if (dynamic_cast<LineItem*>(item) != nullptr) return item;
  return nullptr;
}

void MapView::mousePressEvent(QMouseEvent* event) {
  // From a scene a drag draws a jump; beside the scenes it pans.
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    pan_at_ = at;
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    if (const int16_t n = SceneAt(at); n > 0) {
      drag_from_ = n;
      dragging_ = false;
      press_ = drag_at_ = at;
      event->accept();
      return;
    }
    pressed_ = true;
    press_ = at;
  }
  QGraphicsView::mousePressEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint at = event->position().toPoint(), by = at - pan_at_;
    pan_at_ = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - by.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - by.y());
    event->accept();
    return;
  }
  if (drag_from_ == 0) return QGraphicsView::mouseMoveEvent(event);
  drag_at_ = event->position().toPoint();
  if ((drag_at_ - press_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
  if (dragging_) viewport()->update();
  event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (panning_ && event->button() == Qt::MiddleButton) {
    panning_ = false;
    viewport()->setCursor(Qt::OpenHandCursor);
    event->accept();
    return;
  }
  if (drag_from_ != 0 && event->button() == Qt::LeftButton) {
    const int16_t from = drag_from_;
    const bool dragged = dragging_;
    drag_from_ = 0;
    dragging_ = false;
    viewport()->update();
    event->accept();
    if (const int16_t to = SceneAt(at); dragged && to != from)
      emit jumpDragged(from, to, event->globalPosition().toPoint());
    return;
  }
  const bool click =
      pressed_ && (at - press_).manhattanLength() < QApplication::startDragDistance();
  pressed_ = false;
  QGraphicsView::mouseReleaseEvent(event);
  if (click) emit lineClicked(LineAt(at));
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const int16_t n = SceneAt(event->position().toPoint()); n > 0) {
    emit sceneDoubleClicked(n);
    event->accept();
    return;
  }
  QGraphicsView::mouseDoubleClickEvent(event);
}

void MapView::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) {
    emit menuKeyPressed();
    event->accept();
    return;
  }
  if (const int16_t n = SceneAt(event->pos()); n > 0) {
    emit sceneMenuRequested(n, event->globalPos());
    event->accept();
    return;
  }
  if (QGraphicsItem* line = LineAt(event->pos())) {
    emit lineMenuRequested(line, event->globalPos());
    event->accept();
    return;
  }
  QGraphicsView::contextMenuEvent(event);
}

frmMap* frmMap::ShowWindow() {
  return gMap.Show([] { return new frmMap; });
}

frmMap* frmMap::Current() { return gMap.Get(); }

frmMap::frmMap() : QWidget(nullptr, Qt::Window), layout_(std::make_shared<const MapLayout>()) {
  gMap.Adopt(this);
  setObjectName("frmMap");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Text("シナリオマップ"));
  resize(640, 560);
  scene_ = new QGraphicsScene(this);
  // Most items move with every layout: an index would be rebuilt each time for nothing.
  scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
  viewMap = new MapView(this);
  viewMap->setScene(scene_);
  lblBanner = new QLabel(this);
  lblBanner->setObjectName("lblBanner");
  lblBanner->setWordWrap(true);
  lblBanner->setContentsMargins(10, 6, 10, 6);
  lblBanner->setStyleSheet(
      "background: #fff4c2; color: #5a4400; border-bottom: 1px solid #d8c070;");
  lblBanner->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lblBanner);
  layout->addWidget(viewMap);

  mnuScene = new QMenu(this);
  mnuScene->setObjectName("mnuScene");
  mnScenePlay = mnuScene->addAction(Text("このシーンから再生"));
  mnScenePlay->setObjectName("mnScenePlay");
  mnSceneShow = mnuScene->addAction(Text("このシーンを表示"));
  mnSceneShow->setObjectName("mnSceneShow");
  connect(mnScenePlay, &QAction::triggered, this, [this] {
    if (frmMain* main = MainWindow(); main != nullptr && menu_scene_ > 0)
      main->TestPlay(menu_scene_);
  });
  connect(mnSceneShow, &QAction::triggered, this, [this] { ChooseScene(menu_scene_); });
  mnuScene->addSeparator();
  mnSceneDuplicate = mnuScene->addAction(Text("シーンを複製"));
  mnSceneDuplicate->setObjectName("mnSceneDuplicate");
  mnSceneRenumber = mnuScene->addAction(Text("シーンの番号を変える..."));
  mnSceneRenumber->setObjectName("mnSceneRenumber");
  mnSceneEmpty = mnuScene->addAction(Text("シーンを空にする"));
  mnSceneEmpty->setObjectName("mnSceneEmpty");
  const std::pair<QAction*, SceneCommand> commands[] = {{mnSceneDuplicate, SceneCommand::Duplicate},
                                                        {mnSceneRenumber, SceneCommand::Renumber},
                                                        {mnSceneEmpty, SceneCommand::Empty}};
  for (const auto& [action, command] : commands)
    connect(action, &QAction::triggered, this,
            [this, command = command] { RunSceneCommand(command, menu_scene_, this); });
  mnuJump = new QMenu(this);
  mnuJump->setObjectName("mnuJump");
  mnuLine = new QMenu(this);
  mnuLine->setObjectName("mnuLine");
  mnLineDelete = mnuLine->addAction(Text("ジャンプを削除"));
  mnLineDelete->setObjectName("mnLineDelete");
  mnLineDelete->setShortcut(QKeySequence::Delete);
  connect(mnLineDelete, &QAction::triggered, this, &frmMap::DeleteChosenLine);
  connect(viewMap, &MapView::jumpDragged, this, &frmMap::OfferJump);
  connect(viewMap, &MapView::lineClicked, this, &frmMap::ChooseLine);
  connect(viewMap, &MapView::lineMenuRequested, this, [this](QGraphicsItem* line, QPoint global) {
    ChooseLine(line);
    if (ChosenLine() != nullptr) mnuLine->popup(global);
  });
  connect(viewMap, &MapView::deletePressed, this, &frmMap::DeleteChosenLine);
  connect(viewMap, &MapView::arrowPressed, this, &frmMap::MoveFocus);
  connect(viewMap, &MapView::enterPressed, this, [this] {
    if (focus_ != 0) ChooseScene(focus_);
  });
  connect(viewMap, &MapView::menuKeyPressed, this, [this] {
    if (focus_ == 0) MoveFocus(0);
    const QRectF box = NodeRect(focus_);
    if (box.isNull()) return;
    ShowSceneMenu(focus_, viewMap->viewport()->mapToGlobal(viewMap->mapFromScene(box.center())));
  });

  connect(viewMap, &MapView::sceneDoubleClicked, this, &frmMap::ChooseScene);
  connect(viewMap, &MapView::sceneMenuRequested, this, &frmMap::ShowSceneMenu);
  connect(ThumbnailLoader::Instance(), &ThumbnailLoader::ready, this, &frmMap::PictureReady);
  connect(MapLayouter::Instance(), &MapLayouter::ready, this, &frmMap::LayoutReady);
  connect(viewMap, &MapView::frameProgress, this, &frmMap::DrawAgain);
  // Every edit shows as soon as it is laid out while the window is on the screen; a hidden
  // window catches up when it is shown.
  listener_ = AddModelListener([this](const ModelChange&) { RefreshSoon(); });
  // What the test plays reach shows as it is reached, and so does turning it on or off.
  coverage_listener_ = TestPlayCoverage().AddListener([this] {
    if (CoverageShown()) RefreshSoon();
  });
  if (frmMain* main = MainWindow())
    connect(main, &frmMain::coverageShownChanged, this, &frmMap::RefreshSoon);
}

void frmMap::RefreshSoon() {
  if (!isVisible() || refresh_due_) return;
  refresh_due_ = true;
  QTimer::singleShot(0, this, [this] {
    if (refresh_due_) Refresh();
  });
}

bool frmMap::CoverageShown() {
  const frmMain* main = MainWindow();
  return main != nullptr && main->CoverageShown();
}

frmMap::~frmMap() {
  RemoveModelListener(listener_);
  TestPlayCoverage().RemoveListener(coverage_listener_);
  gMap.Forget(this);
}

void frmMap::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!built_) fit_ = true;  // the first drawing is fitted to the window
  Refresh();
}

void frmMap::Refresh() {
  refresh_due_ = false;
  SceneMap map = BuildSceneMap(gScenes, gSettings);
  if (CoverageShown()) MarkCoverage(map, TestPlayCoverage());
  // A zone drag or a sound changes nothing on the map: no new layout for it.
  if (built_ && map == map_) return;
  // What the plays reached moves nothing: the layout drawn is drawn again in the new style.
  const bool restyle = built_ && waiting_ == 0 && step_ == Step::Idle &&
                       WithoutCoverage(map) == WithoutCoverage(map_);
  map_ = std::move(map);
  built_ = true;
  ShowBanner();
  ShowTitle();
  if (!restyle) {
    waiting_ = MapLayouter::Instance()->Request(map_);
    return;
  }
  auto layout = std::make_shared<MapLayout>(*layout_);
  layout->Edges = DrawnEdges(map_);
  Apply(0, std::move(layout));
}

void frmMap::ShowTitle() {
  QString title = Text("シナリオマップ");
  if (map_.Covered) {
    const CoverageCount count = CountCoverage(map_);
    title += Text(" - %1 / %2 シーン, %3 / %4 ジャンプ",
                  {QString::number(count.ScenesPlayed), QString::number(count.Scenes),
                   QString::number(count.JumpsPlayed), QString::number(count.Jumps)});
  }
  setWindowTitle(title);
}

void frmMap::LayoutReady(std::uint64_t number, std::shared_ptr<const MapLayout> layout) {
  // A layout of a map that has changed since is drawn no more: the newest one follows.
  if (number != waiting_) return MapLayouter::Instance()->Discard(std::move(layout));
  Apply(number, std::move(layout));
}

void frmMap::Apply(std::uint64_t number, std::shared_ptr<const MapLayout> layout) {
  viewMap->CancelFrame();
  if (step_ == Step::Items) {
    // A newer layout while one is being drawn: the items done so far are simply updated again.
    for (auto& [n, item] : applying_.scenes) scenes_[n] = item;
    for (auto& [key, drawn] : applying_.lines) lines_[key] = drawn;
  } else if (step_ == Step::Idle || step_ == Step::Gather || step_ == Step::Frame) {
    // Once placed, the view stands on layout_; before, it still stands where it was.
    applying_.place = RememberPlace();
  }
  // The old drawing stays on the screen until the new one is complete.
  viewMap->viewport()->setUpdatesEnabled(false);
  if (!sized_) {
    // The first drawing: the scene is as large as the map from the start, so that adding items
    // does not measure every item again.
    scene_->setSceneRect(-20, -20, layout->Width + 40, layout->Height + 40);
    sized_ = true;
  }
  drawing_ = number;
  step_ = Step::Items;
  applying_.layout = std::move(layout);
  applying_.map = map_;
  applying_.next = 0;
  applying_.scenes.clear();
  applying_.lines.clear();
  applying_.stubs.clear();
  for (const LaidNode& node : applying_.layout->Nodes)
    if (node.Scene == 0) applying_.stubs[node.Edge] = node.Centre;
  DrawAgain();
}

void frmMap::DrawAgain() {
  if (again_) return;
  again_ = true;
  // After a few milliseconds of slices the thread waits a millisecond: one that never waits is
  // taken off its processor for a whole time slice once it has used one up, in the middle of
  // whichever event runs then.
  int wait = 0;
  if (!working_.isValid()) {
    working_.start();
  } else if (working_.nsecsElapsed() > kWorkNs) {
    wait = 1;
    working_.invalidate();
  }
  QTimer::singleShot(wait, Qt::PreciseTimer, this, [this] {
    again_ = false;
    DrawSome();
  });
}

void frmMap::DrawSome() {
  // A slice of the work at a time, so that no event keeps the window from answering.
  QElapsedTimer slice;
  slice.start();
  auto spent = [&slice] { return slice.nsecsElapsed() > kSliceNs; };
  if (step_ == Step::Items) {
    const MapLayout& layout = *applying_.layout;
    const std::size_t nodes = layout.Nodes.size(), total = nodes + layout.Lines.size();
    while (applying_.next < total) {
      const std::size_t i = applying_.next++;
      if (i < nodes)
        DrawScene(layout.Nodes[i]);
      else
        DrawLine(layout, i - nodes);
      if (spent()) return DrawAgain();
    }
    // What the new layout does not hold any more goes.
    for (auto& [n, item] : scenes_) retiring_.push_back(item);
    for (auto& [key, drawn] : lines_) {
      retiring_.push_back(drawn.line);
      retiring_.push_back(drawn.label);
    }
    scenes_ = std::move(applying_.scenes);
    lines_ = std::move(applying_.lines);
    applying_.scenes.clear();
    applying_.lines.clear();
    MapLayouter::Instance()->Discard(std::exchange(layout_, std::move(applying_.layout)));
    drawn_ = std::move(applying_.map);
    step_ = Step::Retire;
    if (spent()) return DrawAgain();
  }
  if (step_ == Step::Retire) {
    while (!retiring_.empty()) {
      delete retiring_.back();
      retiring_.pop_back();
      if (spent()) return DrawAgain();
    }
    step_ = Step::Place;
    return DrawAgain();
  }
  if (step_ == Step::Place) {
    Place();
    return DrawAgain();
  }
  if (step_ == Step::Gather) {
    StartFrame();
    return DrawAgain();
  }
  if (step_ == Step::Frame) {
    const MapView::Progress progress = viewMap->PaintSome(slice, kSliceNs);
    if (progress == MapView::Progress::More) return DrawAgain();
    if (progress == MapView::Progress::Waiting) return;  // frameProgress() follows
    step_ = Step::Idle;
    working_.invalidate();
    if (waiting_ == drawing_) waiting_ = 0;
    viewMap->viewport()->setUpdatesEnabled(true);
  }
}

void frmMap::Place() {
  for (auto& groups : groups_)
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [](QGraphicsItem* group) {
                                  if (!group->childItems().isEmpty()) return false;
                                  delete group;
                                  return true;
                                }),
                 groups.end());
  scene_->setSceneRect(-20, -20, layout_->Width + 40, layout_->Height + 40);
  ShowBanner();
  if (fit_) {
    fit_ = false;
    viewMap->Fit(ItemsRect());
  } else {
    RestorePlace(applying_.place);
  }
  ShowMarks();
  step_ = Step::Gather;
}

QRectF frmMap::ItemsRect() const {
  // What QGraphicsScene::itemsBoundingRect gives, to the last bit: the same rectangles united
  // in the same order, the topmost item first, without sorting every item of the scene first.
  QRectF all;
  for (auto layer = groups_.rbegin(); layer != groups_.rend(); ++layer)
    for (auto group = layer->rbegin(); group != layer->rend(); ++group) {
      const QList<QGraphicsItem*> children = (*group)->childItems();
      for (auto item = children.rbegin(); item != children.rend(); ++item)
        all |= (*item)->sceneBoundingRect();
    }
  return all;
}

void frmMap::StartFrame() {
  // Bottom first, as the scene stacks its items: by layer, then in the order they were added.
  std::vector<LineItem*> lines;
  std::vector<QGraphicsItem*> above;
  lines.reserve(lines_.size());
  above.reserve(scenes_.size() + lines_.size());
  for (QGraphicsItem* group : groups_[static_cast<int>(Layer::Lines)])
    for (QGraphicsItem* item : group->childItems()) lines.push_back(static_cast<LineItem*>(item));
  for (Layer layer : {Layer::Scenes, Layer::Labels})
    for (QGraphicsItem* group : groups_[static_cast<int>(layer)]) {
      const QList<QGraphicsItem*> children = group->childItems();
      above.insert(above.end(), children.begin(), children.end());
    }
  viewMap->StartFrame(layout_, std::move(lines), std::move(above));
  step_ = Step::Frame;
}

void frmMap::Add(QGraphicsItem* item, Layer layer) {
  // New items go into the newest group of their layer: the scene paints the groups and their
  // children in the order they were added, as it paints its top-level items.
  static constexpr double kZ[] = {-1, 1, 2};
  auto& groups = groups_[static_cast<int>(layer)];
  if (groups.empty() || groups.back()->childItems().size() >= MapGroup::kSize) {
    auto* group = new MapGroup(kZ[static_cast<int>(layer)]);
    scene_->addItem(group);
    groups.push_back(group);
  }
  item->setParentItem(groups.back());
}

QRectF frmMap::NodeRect(int16_t n) const {
  for (const LaidNode& node : layout_->Nodes)
    if (node.Scene == n) return NodeBox(node);
  return {};
}

QPointF frmMap::LinePoint(int16_t from, int16_t to, EdgeKind kind) const {
  for (const auto& [key, drawn] : lines_)
    if (std::get<0>(key) == from && std::get<1>(key) == to &&
        std::get<2>(key) == static_cast<int>(kind))
      return drawn.line->Path().pointAtPercent(0.5);
  return {};
}

QRectF frmMap::LabelRect(int16_t from, int16_t to, EdgeKind kind) const {
  auto it = lines_.find(LineKey{from, to, static_cast<int>(kind), true, 0});
  return it == lines_.end() ? QRectF() : it->second.label->sceneBoundingRect();
}

frmMap::ViewPlace frmMap::RememberPlace() const {
  // The view keeps its zoom, and the scene nearest its centre stays where it was on the screen
  // even when the new layout moves it.
  ViewPlace place;
  place.zoom = viewMap->transform();
  place.centre = viewMap->mapToScene(viewMap->viewport()->rect().center());
  place.shown = viewMap->mapToScene(viewMap->viewport()->rect()).boundingRect();
  double nearest = 0;
  for (const LaidNode& node : layout_->Nodes) {
    const double d = QLineF(At(node.Centre), place.centre).length();
    if (node.Scene != 0 && (place.anchor == 0 || d < nearest)) {
      place.anchor = node.Scene;
      nearest = d;
    }
  }
  if (place.anchor != 0) place.offset = place.centre - NodeRect(place.anchor).center();
  return place;
}

void frmMap::RestorePlace(const ViewPlace& place) {
  viewMap->setTransform(place.zoom);
  const QRectF moved = NodeRect(place.anchor);
  const QPointF now = moved.isNull() ? place.centre : moved.center() + place.offset;
  // The area shown stays part of the scene, so that the view can stay on it when the map
  // shrinks there; fitting drops it again.
  scene_->setSceneRect(scene_->sceneRect().united(place.shown.translated(now - place.centre)));
  viewMap->centerOn(now);
}

void frmMap::DrawScene(const LaidNode& node) {
  // A box that did not change is kept as it is, its thumbnail with it.
  const MapScene* info = node.Scene != 0 ? applying_.map.Find(node.Scene) : nullptr;
  if (info == nullptr) return;
  SceneItem* item = nullptr;
  if (auto it = scenes_.find(node.Scene); it != scenes_.end()) {
    item = it->second;
    scenes_.erase(it);
  } else {
    item = new SceneItem;
    Add(item, Layer::Scenes);
  }
  applying_.scenes[node.Scene] = item;
  item->Set(*info, QSizeF(node.Width, node.Height));
  item->setPos(At(node.Centre));
  if (!item->HasPicture()) {
    const QString file = NativeFile(info->Picture);
    const QSize size(THUMB_WIDTH, THUMB_HEIGHT);
    QPixmap picture;
    if (ThumbnailLoader::Instance()->Cached(file, size, &picture))
      item->SetPicture(picture);
    else
      ThumbnailLoader::Instance()->Request(file, size);
  }
}

void frmMap::DrawLine(const MapLayout& layout, std::size_t index) {
  const LaidEdge& laid = layout.Lines[index];
  const DrawnEdge& edge = layout.Edges[laid.Edge];
  const int16_t slot = edge.Valid ? 0 : applying_.map.Edges[edge.Jumps.front()].Slot;
  const LineKey key{edge.From, edge.To, static_cast<int>(edge.Kind), edge.Valid, slot};
  if (applying_.lines.count(key) != 0) return;  // never expected: one line per drawn edge
  DrawnLine drawn{};
  if (auto it = lines_.find(key); it != lines_.end()) {
    drawn = it->second;
    lines_.erase(it);
  } else {
    drawn = {new LineItem, new LabelItem};
    Add(drawn.line, Layer::Lines);
    Add(drawn.label, Layer::Labels);
  }
  std::optional<MapPoint> stub;
  if (auto it = applying_.stubs.find(laid.Edge); it != applying_.stubs.end()) stub = it->second;
  drawn.line->Set(edge, laid, stub);
  drawn.line->SetIndex(index);
  std::vector<int16_t> held;
  for (std::size_t j : edge.Jumps) held.push_back(applying_.map.Edges[j].Slot);
  drawn.line->SetSlots(std::move(held));
  drawn.label->Set(edge, laid);
  applying_.lines[key] = drawn;
}

void frmMap::ShowBanner() {
  QString text = Utf8Text(map_.Banner);
  if (!layout_->Error.empty()) text += (text.isEmpty() ? "" : "\n") + Utf8Text(layout_->Error);
  lblBanner->setText(text);
  lblBanner->setVisible(!text.isEmpty());
}

void frmMap::ShowSceneMenu(int16_t n, QPoint global) {
  menu_scene_ = n;
  // Scene 1 is where the script starts: it keeps its number.
  mnSceneRenumber->setEnabled(n != 1);
  SetFocusScene(n);
  mnuScene->popup(global);
}

void frmMap::PictureReady(const QString& file, QSize size, const QPixmap& picture) {
  if (size != QSize(THUMB_WIDTH, THUMB_HEIGHT)) return;
  bool changed = false;
  for (auto* scenes : {&scenes_, &applying_.scenes})
    for (auto& [n, item] : *scenes)
      if (NativeFile(item->Scene().Picture) == file) {
        item->SetPicture(picture);
        changed = true;
      }
  // The view's picture is painted again, and shown as it was meanwhile; while a layout is drawn,
  // its own picture follows anyway.
  if (!changed || (step_ != Step::Idle && step_ != Step::Frame)) return;
  StartFrame();
  DrawAgain();
}

void frmMap::ChooseScene(int16_t n) {
  frmMain* main = MainWindow();
  if (main != nullptr) main->ChooseSceneInList(n);
}

}  // namespace vemo

namespace vemo {

namespace {

const char kStepJump[] = VEMO_TR_NOOP("ジャンプの設定");
const char kStepNewScene[] = VEMO_TR_NOOP("シーンの追加");
const char kStepDeleteJump[] = VEMO_TR_NOOP("ジャンプの削除");
const char kStepDuplicate[] = VEMO_TR_NOOP("シーンの複製");
const char kStepRenumber[] = VEMO_TR_NOOP("シーンの番号の変更");
const char kStepEmpty[] = VEMO_TR_NOOP("シーンを空にする");

std::string SceneName(int16_t n) { return Tr("シーン%1", {NumberText(n)}); }

frmMap::FileChooser& Chooser() {
  static frmMap::FileChooser chooser;
  return chooser;
}

frmMap::NumberChooser& NumberAsker() {
  static frmMap::NumberChooser chooser;
  return chooser;
}

QString WayText(const Scene& scene, const JumpChoice& way) {
  switch (way.Way) {
    case JumpWay::Zone:
      return Text("ゾーン%1", {QString::fromStdString(NumberText(way.Slot))});
    case JumpWay::NewZone:
      return Text("新しいゾーン (ゾーン%1)", {QString::fromStdString(NumberText(way.Slot))});
    case JumpWay::Entry:
      return Text("入ったとき");
    case JumpWay::Timer:
      break;
  }
  const int16_t time = scene.Zones[ZONE_TIMER].X1;
  return Text("時間が経ったとき") + (time >= 1 && time <= 600
                                         ? Utf8Text(" (" + NumberTextSingle(time / 10.0f) + " sec)")
                                         : QString());
}

// The folder the materials window shows, else the project's, else the current one.
QString PictureFolder() {
  for (const std::string& native : {LastMaterialsFolder(), std::string()}) {
    std::string folder = native;
    if (folder.empty() && !gCurFile.Dir.empty() && !NativePath(gCurFile.Dir, &folder)) continue;
    const QString dir = QFile::decodeName(folder.c_str());
    if (!folder.empty() && QDir(dir).exists()) return dir;
  }
  return QDir::currentPath();
}

// The bitmap the author chooses for a new scene, in the model's form; false when none.
bool ChooseNewPicture(QWidget* parent, int16_t n, FilePath* picture) {
  const QString caption =
      Text("シーン%1の背景のピクチャー", {QString::fromStdString(NumberText(n))});
  const QString filter = Text("ビットマップ (*.bmp *.BMP)");
  const QString path = Chooser()
                           ? Chooser()(parent, caption, PictureFolder(), filter)
                           : QFileDialog::getOpenFileName(parent, caption, PictureFolder(), filter);
  if (path.isEmpty()) return false;
  const QFileInfo file(path);
  const MaterialDrag material{file.absolutePath(), file.fileName(),
                              MaterialKind(file.fileName().toUtf8().toStdString())};
  if (material.kind != KIND_BITMAP) {
    Tell(Tr("背景のピクチャーにできるのはビットマップ（.bmp）だけです。\n%1", {path.toStdString()}),
         VEMO_TITLE);
    return false;
  }
  if (!MaterialFilePath(material, picture) || !IsHoldablePath(*picture)) {
    Tell(Tr("この素材は使えません。ファイル名かフォルダ名に、二重引用符かシフトJISにない文字が"
            "含まれています。\n%1",
            {path.toStdString()}),
         VEMO_TITLE);
    return false;
  }
  return true;
}

}  // namespace

void frmMap::SetFileChooserForTesting(FileChooser chooser) { Chooser() = std::move(chooser); }
void frmMap::SetNumberChooserForTesting(NumberChooser chooser) {
  NumberAsker() = std::move(chooser);
}

void frmMap::OfferJump(int16_t from, int16_t to, QPoint global) {
  if (from < 1 || from > MAX_SCENE || gScenes[from].Picture.Name.empty()) return;
  const int16_t target = to != 0 ? to : FirstFreeScene(gScenes);
  mnuJump->clear();
  if (target == 0) {
    Tell(Tr("空いているシーンがありません。"), VEMO_TITLE);
    return;
  }
  const QString from_number = QString::fromStdString(NumberText(from));
  const QString target_number = QString::fromStdString(NumberText(target));
  QAction* head = mnuJump->addAction(
      to != 0 ? Text("シーン%1 からシーン%2 へ", {from_number, target_number})
              : Text("シーン%1 から新しいシーン%2 へ", {from_number, target_number}));
  head->setEnabled(false);
  mnuJump->addSeparator();
  for (const JumpChoice& way : JumpWays(gScenes[from])) {
    QAction* action = mnuJump->addAction(WayText(gScenes[from], way));
    connect(action, &QAction::triggered, this, [this, from, to, way] { MakeJump(from, to, way); });
  }
  mnuJump->popup(global);
}

void frmMap::MakeJump(int16_t from, int16_t to, const JumpChoice& way) {
  if (to != 0) {
    Edit(kStepJump, EditScope::Scene(from),
         [from, to, way](const Editing& e) { SetJump(Scenes(e)[from], way, to); });
    return;
  }
  // A new scene: the picture first, then the scene and the jump to it as one step.
  int16_t n = FirstFreeScene(gScenes);
  FilePath picture;
  if (n == 0 || !ChooseNewPicture(this, n, &picture)) return;
  n = FirstFreeScene(gScenes);
  if (n == 0) return;
  Edit(kStepNewScene, EditScope::Whole(), [from, n, way, &picture](const Editing& e) {
    Scenes(e)[n].Picture = picture;
    SetJump(Scenes(e)[from], way, n);
  });
  SetFocusScene(n);
}

namespace {

LineItem* Line(QGraphicsItem* item) { return dynamic_cast<LineItem*>(item); }

}  // namespace

void frmMap::ChooseLine(QGraphicsItem* item) {
  chosen_.reset();
  if (LineItem* line = Line(item)) {
    for (const auto* lines : {&lines_, &applying_.lines})
      for (const auto& [key, drawn] : *lines)
        if (drawn.line == line) chosen_ = key;
    if (chosen_) viewMap->setFocus();
  }
  ShowMarks();
}

const DrawnEdge* frmMap::ChosenLine() const {
  if (!chosen_) return nullptr;
  for (const auto* lines : {&lines_, &applying_.lines})
    if (auto it = lines->find(*chosen_); it != lines->end()) return &it->second.line->Edge();
  return nullptr;
}

void frmMap::DeleteChosenLine() {
  if (!chosen_) return;
  LineItem* line = nullptr;
  for (const auto* lines : {&lines_, &applying_.lines})
    if (auto it = lines->find(*chosen_); it != lines->end()) line = it->second.line;
  if (line == nullptr) return;
  const int16_t from = line->Edge().From;
  const std::vector<int16_t> held = line->Slots();
  chosen_.reset();
  ShowMarks();
  if (from < 1 || from > MAX_SCENE) return;
  // As choosing 何もしない in the main window: only slots that still jump.
  Edit(kStepDeleteJump, EditScope::Scene(from), [from, &held](const Editing& e) {
    for (int16_t slot : held)
      if (slot >= 0 && slot <= MAX_ZONE && gScenes[from].Zones[slot].Command == CMD_JUMP)
        ClearSlot(Scenes(e)[from], slot);
  });
}

void frmMap::SetFocusScene(int16_t n) {
  focus_ = n;
  ShowMarks();
}

void frmMap::ShowMarks() {
  QPainterPath chosen;
  if (chosen_)
    for (const auto* lines : {&lines_, &applying_.lines})
      if (auto it = lines->find(*chosen_); it != lines->end()) chosen = it->second.line->Path();
  // Stubs of faulty jumps are nodes of scene 0 too.
  viewMap->SetMarks(focus_ != 0 ? NodeRect(focus_) : QRectF(), chosen);
}

void frmMap::MoveFocus(int key) {
  // The scenes in reading order of the layout: rank by rank from the top, left to right.
  std::vector<const LaidNode*> order;
  for (const LaidNode& node : layout_->Nodes)
    if (node.Scene != 0) order.push_back(&node);
  if (order.empty()) return;
  std::sort(order.begin(), order.end(), [](const LaidNode* a, const LaidNode* b) {
    return std::make_pair(std::lround(a->Centre.Y), a->Centre.X) <
           std::make_pair(std::lround(b->Centre.Y), b->Centre.X);
  });
  auto at = std::find_if(order.begin(), order.end(),
                         [this](const LaidNode* node) { return node->Scene == focus_; });
  const LaidNode* next = nullptr;
  if (at == order.end()) {
    // The keyboard starts on the scene the main window shows, or on the first.
    auto shown = std::find_if(order.begin(), order.end(),
                              [](const LaidNode* node) { return node->Scene == gCurScene; });
    next = shown != order.end() ? *shown : order.front();
  } else if (key == Qt::Key_Right) {
    next = at + 1 != order.end() ? *(at + 1) : *at;
  } else if (key == Qt::Key_Left) {
    next = at != order.begin() ? *(at - 1) : *at;
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    // The nearest scene of the next rank up or down.
    const double y = (*at)->Centre.Y, x = (*at)->Centre.X;
    const bool down = key == Qt::Key_Down;
    std::optional<double> rank;
    for (const LaidNode* node : order) {
      const double dy = node->Centre.Y - y;
      if ((down ? dy : -dy) < 1) continue;
      if (!rank || std::abs(dy) < std::abs(*rank - y)) rank = node->Centre.Y;
    }
    next = *at;
    if (rank) {
      double best = 0;
      bool found = false;
      for (const LaidNode* node : order)
        if (std::abs(node->Centre.Y - *rank) < 1 &&
            (!found || std::abs(node->Centre.X - x) < best)) {
          best = std::abs(node->Centre.X - x);
          next = node;
          found = true;
        }
    }
  } else {
    next = *at;
  }
  SetFocusScene(next->Scene);
  viewMap->ensureVisible(NodeRect(focus_), 20, 20);
}

void frmMap::RunSceneCommand(SceneCommand command, int16_t n, QWidget* parent) {
  if (n < 1 || n > MAX_SCENE || gScenes[n].Picture.Name.empty()) return;
  switch (command) {
    case SceneCommand::Duplicate: {
      const int16_t to = FirstFreeScene(gScenes);
      if (to == 0) {
        Tell(Tr("空いているシーンがありません。"), VEMO_TITLE);
        return;
      }
      Edit(kStepDuplicate, EditScope::Scene(to),
           [n](const Editing& e) { DuplicateScene(Scenes(e), n); });
      if (frmMap* map = Current()) map->SetFocusScene(to);
      return;
    }
    case SceneCommand::Renumber: {
      if (n == 1) return;
      std::vector<int16_t> free;
      for (int16_t m = 1; m <= MAX_SCENE; ++m)
        if (IsFreeScene(gScenes, m)) free.push_back(m);
      if (free.empty()) {
        Tell(Tr("空いているシーンがありません。"), VEMO_TITLE);
        return;
      }
      int16_t to = 0;
      if (NumberAsker()) {
        to = NumberAsker()(parent, n, free);
      } else {
        QStringList items;
        for (int16_t m : free) items << QString::fromStdString(SceneName(m));
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            parent, Text("シーンの番号を変える"),
            Text("シーン%1の新しい番号:", {QString::fromStdString(NumberText(n))}), items, 0, false,
            &ok);
        if (ok && items.indexOf(chosen) >= 0) to = free[items.indexOf(chosen)];
      }
      if (to == 0 || !IsFreeScene(gScenes, to)) return;
      Edit(kStepRenumber, EditScope::Whole(),
           [n, to](const Editing& e) { RenumberScene(Scenes(e), n, to); });
      // The main window follows the scene it showed to its new number.
      if (frmMain* main = MainWindow(); main != nullptr && gCurScene == n)
        main->ShowSlot(to, gCurZone);
      if (frmMap* map = Current()) map->SetFocusScene(to);
      return;
    }
    case SceneCommand::Empty: {
      const int jumps = JumpsTo(gScenes, n);
      std::string text =
          Tr("シーン%1を空にしますか？\nピクチャーとゾーンがすべて消えます。", {NumberText(n)});
      if (jumps > 0) {
        text += "\n";
        text += Tr("ほかのシーンからのジャンプ%1 個は行き先がなくなります。", {NumberText(jumps)});
      }
      if (CurrentPrompts().Ask(Message{text, VEMO_TITLE, Icon::Question, Buttons::YesNo}) !=
          Answer::Yes)
        return;
      Edit(kStepEmpty, EditScope::Scene(n), [n](const Editing& e) { Scenes(e)[n] = Scene{}; });
      return;
    }
  }
}

}  // namespace vemo
