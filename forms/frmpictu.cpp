#include "forms/frmpictu.h"

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "base/cp932.h"
#include "base/textfile.h"
#include "edit/edit.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "model/stored.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/pictures.h"
#include "platform/texts.h"
#include "platform/twips.h"

namespace vemo {

namespace {

// Design size of the picture, the size the window keeps until a bitmap is read.
constexpr int kDesignWidth = 3675;
constexpr int kDesignHeight = 3195;

std::function<QString()>& CaptionSource() {
  static std::function<QString()> source;
  return source;
}

// Bitmap pixels covered by a shape: those whose position in twips, the position a press on them
// gets, lies inside it. So a handle takes presses exactly where it is drawn, and shapes that
// touch in twips touch on the screen.
QRect PixelRect(const Shape& s) {
  int left = static_cast<int>(std::ceil(s.Left / gTwipsPerPixelX));
  int top = static_cast<int>(std::ceil(s.Top / gTwipsPerPixelY));
  int right = static_cast<int>(std::ceil((s.Left + s.Width) / gTwipsPerPixelX));
  int bottom = static_cast<int>(std::ceil((s.Top + s.Height) / gTwipsPerPixelY));
  return QRect(left, top, right - left, bottom - top);
}

// The bitmap pixel under a pointer position: one pixel of the bitmap is one pixel of the screen,
// whatever the desktop's scaling.
double BitmapPixel(double logical, const QWidget* w) {
  return std::floor(logical * w->devicePixelRatioF() + 1e-6);
}

// Widget coordinates of an area of bitmap pixels.
QRect ToLogical(const QRect& pixels, const QWidget* w) {
  const qreal ratio = w->devicePixelRatioF();
  return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                pixels.height() / ratio)
      .toAlignedRect();
}

// The widget pixels that an area of bitmap pixels covers wholly.
QRect ToLogicalInside(const QRect& pixels, const QWidget* w) {
  const qreal ratio = w->devicePixelRatioF();
  const int left = static_cast<int>(std::ceil(pixels.x() / ratio));
  const int top = static_cast<int>(std::ceil(pixels.y() / ratio));
  const int right = static_cast<int>(std::floor((pixels.x() + pixels.width()) / ratio));
  const int bottom = static_cast<int>(std::floor((pixels.y() + pixels.height()) / ratio));
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// An edge dragged beyond what the project file reads back would save a file that can no longer
// be opened.
int16_t ToField(int value, int factor) { return ClampStoredCoordinate(value, factor); }

// The zone shown; only an edit may write it.
const Zone& CurrentZone() { return gScenes[gCurScene].Zones[gCurZone]; }
Zone& CurrentZone(const Editing& e) { return Scenes(e)[gCurScene].Zones[gCurZone]; }

// One edge of a zone: its field, the field of the edge facing it, whether it is the left or top
// one of the two, and whether the mouse's x (not its y) moves it.
struct ZoneEdge {
  int16_t Zone::*Field;
  int16_t Zone::*Facing;
  bool First;
  bool ByX;
};
constexpr ZoneEdge kLeft{&Zone::X1, &Zone::X2, true, true};
constexpr ZoneEdge kTop{&Zone::Y1, &Zone::Y2, true, false};
constexpr ZoneEdge kRight{&Zone::X2, &Zone::X1, false, true};
constexpr ZoneEdge kBottom{&Zone::Y2, &Zone::Y1, false, false};

// The edges that a drag of each hit code moves, in their order (the left before the right, the
// top before the bottom: the second keeps its distance from where the first went).
const std::vector<ZoneEdge> kDragEdges[] = {
    {},                              // HIT_NONE
    {kLeft, kTop, kRight, kBottom},  // HIT_BORDER
    {kLeft, kTop},                   // HIT_TOP_LEFT
    {kTop},                          // HIT_TOP
    {kTop, kRight},                  // HIT_TOP_RIGHT
    {kLeft},                         // HIT_LEFT
    {kRight},                        // HIT_RIGHT
    {kLeft, kBottom},                // HIT_BOTTOM_LEFT
    {kBottom},                       // HIT_BOTTOM
    {kRight, kBottom},               // HIT_BOTTOM_RIGHT
};
static_assert(std::size(kDragEdges) == frmPicture::HIT_BOTTOM_RIGHT + 1);

// Moves one edge of the current zone by delta twips, keeping a handle's size from its facing edge.
void MoveEdge(Zone& z, const ZoneEdge& edge, int delta) {
  int to = z.*edge.Field + delta;
  const int facing = z.*edge.Facing;
  to = edge.First ? std::min(to, facing - frmPicture::HANDLE_SIZE)
                  : std::max(to, facing + frmPicture::HANDLE_SIZE);
  z.*edge.Field = ToField(to, edge.ByX ? gTwipsPerPixelX : gTwipsPerPixelY);
}
void MoveEdge(const Editing& editing, const ZoneEdge& edge, int delta) {
  MoveEdge(CurrentZone(editing), edge, delta);
}

std::function<QWidget*()>& KeyTarget() {
  static std::function<QWidget*()> target;
  return target;
}

std::function<void(const QString&)>& NoticeTarget() {
  static std::function<void(const QString&)> notice;
  return notice;
}

QWidget* MainWindowWidget() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmMain") && w->isVisible()) return w;
  return nullptr;
}

const QFont& NumberFont() {
  static const QFont font = [] {
    QFont f = SystemFont();
    f.setPixelSize(11);
    f.setBold(true);
    return f;
  }();
  return font;
}

// Pixels from the zone's corner to its number: clear of the corner handle.
constexpr int kNumberInset = 6;

// One edge of a span, first or second, with a handle's size kept from the other.
int SpanEdge(int from, int to, bool first) {
  const int low = std::min(from, to), high = std::max(from, to);
  if (high - low >= frmPicture::HANDLE_SIZE) return first ? low : high;
  // Too small: it grows towards the pointer.
  return to >= from ? (first ? from : from + frmPicture::HANDLE_SIZE)
                    : (first ? from - frmPicture::HANDLE_SIZE : from);
}

Qt::CursorShape HoverPointer(frmPicture::HitCode code) {
  switch (code) {
    case frmPicture::HIT_TOP_LEFT:
    case frmPicture::HIT_BOTTOM_RIGHT:
      return Qt::SizeFDiagCursor;
    case frmPicture::HIT_TOP:
    case frmPicture::HIT_BOTTOM:
      return Qt::SizeVerCursor;
    case frmPicture::HIT_TOP_RIGHT:
    case frmPicture::HIT_BOTTOM_LEFT:
      return Qt::SizeBDiagCursor;
    case frmPicture::HIT_LEFT:
    case frmPicture::HIT_RIGHT:
      return Qt::SizeHorCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

QString SceneListText(int n) {
  const QString number = QString::fromStdString(NumberText(n));
  const std::string& name = gScenes[n].Picture.Name;
  if (name.empty()) return Text("シーン%1", {number});
  return Text("シーン%1 (%2)", {number, QString::fromStdString(Cp932ToUtf8Lossy(name))});
}

PictureImage::PictureImage(frmPicture* form) : QWidget(form), form_(form) {
  setObjectName("imgPicture");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QRegion region = event->region();
  // Only a paint into the window is spread, not one into a grab or a print.
  QBackingStore* store = backingStore();
  const bool into_window = store && painter.paintEngine() &&
                           painter.paintEngine()->paintDevice() == store->paintDevice();
  if (into_window) {
    if (spread_next_) {
      spread_next_ = false;
      unpainted_ = region;
    }
    if (const QRegion due = unpainted_ & region; !due.isEmpty()) {
      // The top rows of what is left, within the budget.
      const QRect left = due.boundingRect();
      const qreal ratio = devicePixelRatioF();
      const int rows = std::max(
          1, static_cast<int>(SPREAD_PIXELS / (ratio * ratio) / std::max(1, left.width())));
      const QRegion band = due & QRect(left.left(), left.top(), left.width(), rows);
      region = (region - due) | band;
      unpainted_ -= band;
    }
    if (!unpainted_.isEmpty() && !band_due_) {
      band_due_ = true;
      QTimer::singleShot(0, this, &PictureImage::PaintNextBand);
    }
  }
  painter.setClipRegion(region);
  if (form_->unreadableFile().isEmpty()) {
    // Ground only where the bitmap does not cover: the fraction of a pixel that a scaled window
    // has beyond it, or all while there is none yet. Each pass over a screen of pixels counts.
    const QRect covered = ToLogicalInside(form_->picture().rect(), this);
    for (const QRect& r : region.subtracted(covered)) painter.fillRect(r, Qt::white);
  } else {
    painter.fillRect(rect(), QColor(255, 255, 255));
    painter.setPen(Qt::black);
    painter.setFont(SystemFont());
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     Text("画像を読み込めません\n%1", {form_->unreadableFile()}));
  }
  // From here in bitmap pixels, each one screen pixel.
  painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
  if (form_->unreadableFile().isEmpty()) {
    // Only what is exposed: a picture larger than the screen is mostly out of view.
    const qreal ratio = devicePixelRatioF();
    const QRect shown = region.boundingRect();
    const QRect exposed =
        QRectF(shown.x() * ratio, shown.y() * ratio, shown.width() * ratio, shown.height() * ratio)
            .toAlignedRect();
    painter.drawImage(exposed.topLeft(), form_->picture(), exposed);
  }
  painter.setBrush(Qt::NoBrush);
  // Dark and light together, so that every frame shows on any picture: the dots on a light line.
  for (const Shape& s : form_->shpZones) {
    if (!s.Visible) continue;
    const QRect r = PixelRect(s).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(r);
  }
  if (form_->shpZone.Visible) {
    // A solid border two pixels wide, inside the zone: a dark line outside, a light one inside.
    QRect r = PixelRect(form_->shpZone);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
  }
  // Each zone's number, light on dark.
  painter.setFont(NumberFont());
  auto number = [&](const Shape& s, int n) {
    const QRect r = frmPicture::NumberRect(s, n);
    painter.fillRect(r, Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, QString::number(n));
  };
  for (int i = 0; i < static_cast<int>(form_->shpZones.size()); ++i)
    if (form_->shpZones[i].Visible) number(form_->shpZones[i], i + 1);
  if (form_->shpZone.Visible) number(form_->shpZone, gCurZone);
  // Handles invert the pixels under them.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const Shape* s : form_->Handles())
    if (s->Visible) painter.fillRect(PixelRect(*s), Qt::white);
}

void PictureImage::PaintNextBand() {
  band_due_ = false;
  if (!unpainted_.isEmpty()) update(unpainted_);
}

void PictureImage::mousePressEvent(QMouseEvent* event) {
  QPointF p = event->position();
  const double x = BitmapPixel(p.x(), this) * gTwipsPerPixelX;
  const double y = BitmapPixel(p.y(), this) * gTwipsPerPixelY;
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
    form_->PictureDrawDown(x, y);
  else
    form_->PictureMouseDown(event->button(), x, y);
}

void PictureImage::mouseMoveEvent(QMouseEvent* event) {
  QPointF p = event->position();
  form_->PictureMouseMove(BitmapPixel(p.x(), this) * gTwipsPerPixelX,
                          BitmapPixel(p.y(), this) * gTwipsPerPixelY);
}

void PictureImage::mouseReleaseEvent(QMouseEvent* event) { form_->PictureMouseUp(event->button()); }

frmPicture::frmPicture(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmPicture");
  setWindowTitle("Form1");
  // The close box destroys the window; the main window makes a new one for the next show.
  setAttribute(Qt::WA_DeleteOnClose);
  scrPicture = new QScrollArea(this);
  scrPicture->setObjectName("scrPicture");
  scrPicture->setFrameShape(QFrame::NoFrame);
  // The keys belong to the main window's lists (see keyPressEvent), not to the scrolling.
  scrPicture->setFocusPolicy(Qt::NoFocus);
  imgPicture = new PictureImage(this);
  QRect design = TwipsRect(0, 0, kDesignWidth, kDesignHeight);
  imgPicture->setFixedSize(design.size());
  scrPicture->setWidget(imgPicture);
  scrPicture->setGeometry(design);
  setFixedSize(design.size());
  connect(PictureCache::Instance(), &PictureCache::ready, this, &frmPicture::PictureArrived);
  move(TwipsRect(4515, 675, 0, 0).topLeft());
  for (Shape* s : Handles()) s->Width = s->Height = HANDLE_SIZE;
  shpZone = {0, 0, 1335, 735, false};
  for (Shape& s : shpZones) s = {0, 0, 1515, 555, false};
  // F6 hands the keyboard between this window and the others.
  switch_key_ =
      new QShortcut(QKeySequence(Qt::Key_F6), this, nullptr, nullptr, Qt::ApplicationShortcut);
  switch_key_->setObjectName("keySwitch");
  connect(switch_key_, &QShortcut::activated, this, [this] {
    if (isActiveWindow())
      GiveBackKeyboard();
    else
      TakeKeyboard();
  });
  // Edits made elsewhere (undo, other windows) show at once; a drag, a drawing or a nudge here
  // redraws itself.
  listener_ = AddModelListener([this](const ModelChange& change) {
    if (!isVisible() || mPressCode != HIT_NONE || mDrawing || nudging_ ||
        !change.Touches(gCurScene))
      return;
    if (!gScenes[gCurScene].Picture.Name.empty()) RefreshPicture();
    RedrawZones();
  });
}

frmPicture::~frmPicture() {
  RemoveModelListener(listener_);
  if (!pending_.isEmpty()) PictureCache::Instance()->Cancel(pending_);
}

void frmPicture::SetCaptionSource(std::function<QString()> source) {
  CaptionSource() = std::move(source);
}

void frmPicture::SetKeyTarget(std::function<QWidget*()> target) { KeyTarget() = std::move(target); }

void frmPicture::SetNoticeTarget(std::function<void(const QString&)> notice) {
  NoticeTarget() = std::move(notice);
}

QString frmPicture::NoFreeSlotText() {
  return Text(
      "ゾーン 1 からゾーン 9 "
      "まで、どれも使われています。新しいゾーンを描くには、どれかを削除してください。");
}

void frmPicture::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int step = mods & Qt::ShiftModifier ? 10 : 1;
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -step;
      break;
    case Qt::Key_Right:
      dx = step;
      break;
    case Qt::Key_Up:
      dy = -step;
      break;
    case Qt::Key_Down:
      dy = step;
      break;
    default:
      break;
  }
  if ((dx || dy) && !(mods & (Qt::AltModifier | Qt::MetaModifier)) &&
      NudgeZone(dx, dy, mods & Qt::ControlModifier))
    return;
  const bool modifier = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                        event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta ||
                        event->key() == Qt::Key_AltGr;
  if (!(dx || dy) && !modifier) nudge_group_ = 0;
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    if (QWidget* main = MainWindowWidget()) {
      came_from_ = nullptr;
      main->raise();
      main->activateWindow();
    }
    return;
  }
  switch (event->key()) {
    // Without a zone to move, these keys still go to the main window's lists.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (QWidget* target = KeyTarget() ? KeyTarget()() : nullptr;
          target && target->isVisible() && target->isEnabled()) {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                       event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(target, &copy);
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

bool frmPicture::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    RefreshPicture();
    RedrawZones();
  }
  // A run of nudges ends where the author turns elsewhere.
  if (event->type() == QEvent::WindowDeactivate) nudge_group_ = 0;
  return QWidget::event(event);
}

void frmPicture::TakeKeyboard() {
  QWidget* active = QApplication::activeWindow();
  came_from_ = active != this ? active : nullptr;
  raise();
  activateWindow();
}

void frmPicture::GiveBackKeyboard() {
  QWidget* to = came_from_ && came_from_->isVisible() ? came_from_.data() : MainWindowWidget();
  came_from_ = nullptr;
  if (!to) return;
  to->raise();
  to->activateWindow();
}

bool frmPicture::NudgeZone(int dx, int dy, bool resize) {
  // A drag in progress owns the zone.
  if (mPressCode != HIT_NONE || mDrawing) return true;
  if (!shpZone.Visible) return false;
  if (nudge_group_ == 0 || nudge_scene_ != gCurScene || nudge_zone_ != gCurZone) {
    nudge_group_ = NewEditGroup();
    nudge_scene_ = gCurScene;
    nudge_zone_ = gCurZone;
  }
  std::vector<ZoneEdge> edges;
  if (resize)
    edges = {dx ? kRight : kBottom};
  else if (dx)
    edges = {kLeft, kRight};
  else
    edges = {kTop, kBottom};
  Zone after = CurrentZone();
  for (const ZoneEdge& edge : edges)
    MoveEdge(after, edge, edge.ByX ? dx * gTwipsPerPixelX : dy * gTwipsPerPixelY);
  // A key against the minimum size changes nothing, and so is no change of the scenario.
  if (after == CurrentZone()) return true;
  const QRegion before = FrameRegion();
  nudging_ = true;
  Edit(resize ? VEMO_TR_NOOP("ゾーンの大きさの変更") : VEMO_TR_NOOP("ゾーンの移動"),
       EditScope::Scene(gCurScene), nudge_group_,
       [&after](const Editing& editing) { CurrentZone(editing) = after; });
  nudging_ = false;
  PlaceFrame();
  imgPicture->update(before | FrameRegion());
  return true;
}

void frmPicture::RefreshPicture() {
  setWindowTitle(CaptionSource() ? CaptionSource()() : SceneListText(gCurScene));
  const std::string path = FullPath(gScenes[gCurScene].Picture);
  const QString file = PictureFileOf(path);
  const QString name = QString::fromStdString(Cp932ToUtf8Lossy(path));
  PictureCache* cache = PictureCache::Instance();
  // Every activation refreshes; a picture kept and unchanged is shown at once, without a decode.
  QImage image;
  if (file.isEmpty() || PictureCache::Cached(file, &image)) {
    if (!pending_.isEmpty() && pending_ != file) cache->Cancel(pending_);
    pending_.clear();
    ShowPicture(image, name);
    return;
  }
  // The frame and the zones are usable at once: they do not depend on the pixels. The picture
  // shown so far stays until the new one arrives.
  if (pending_ == file) return;
  if (!pending_.isEmpty()) cache->Cancel(pending_);
  pending_ = file;
  pending_name_ = name;
  cache->Request(file);
}

void frmPicture::PictureArrived(const QString& file, const QImage& image) {
  // A picture of a scene no longer shown is dropped here (the cache still keeps it).
  if (file != pending_) return;
  pending_.clear();
  ShowPicture(image, pending_name_);
}

void frmPicture::ShowPicture(const QImage& image, const QString& name) {
  if (image.isNull()) {
    unreadable_ = name;
  } else {
    unreadable_.clear();
    picture_ = image;
  }
  // Client area exactly the picture, at one screen pixel a bitmap pixel; a picture that cannot
  // be read keeps the last size.
  const qreal ratio = imgPicture->devicePixelRatioF();
  const QSize size = unreadable_.isEmpty()
                         ? QSize(static_cast<int>(std::ceil(picture_.width() / ratio)),
                                 static_cast<int>(std::ceil(picture_.height() / ratio)))
                         : imgPicture->size();
  const QSize client = ClientSizeFor(size);
  if (client != this->size() && isVisible()) imgPicture->SpreadNextPaint();
  imgPicture->setFixedSize(size);
  scrPicture->setGeometry(QRect(QPoint(0, 0), client));
  // The bars were decided on the way, against one of the two sizes still old; decided again now,
  // before the next paint, so that a picture that fits is not painted with bars over it.
  QEvent relayout(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(scrPicture, &relayout);
  setFixedSize(client);
  imgPicture->update();
}

QSize frmPicture::ClientSizeFor(QSize picture) const {
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!on) return picture;
  // The screen less the frame around the client area (known once the window is shown).
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
  const QSize room = on->availableGeometry().size() - frame;
  if (picture.width() <= room.width() && picture.height() <= room.height()) return picture;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrPicture);
  QSize client = picture;
  // A bar across takes height, which may then need a bar down, which takes width, and so on.
  bool across = false, down = false;
  for (int i = 0; i < 2; ++i) {
    across = picture.width() + (down ? bar : 0) > room.width();
    down = picture.height() + (across ? bar : 0) > room.height();
  }
  client.setWidth(std::min(picture.width() + (down ? bar : 0), room.width()));
  client.setHeight(std::min(picture.height() + (across ? bar : 0), room.height()));
  return client;
}

void frmPicture::RedrawZones() {
  ShowZones();
  imgPicture->update();
  if (gCurZone == ZONE_ON_ENTRY || gCurZone == ZONE_TIMER) {
    HideFrame();
    return;
  }
  shpZones[gCurZone - 1].Visible = false;
  const Zone& z = CurrentZone();
  if (z.X1 >= z.X2 || z.Y1 >= z.Y2) {
    HideFrame();
    return;
  }
  PlaceFrame();
}

void frmPicture::ShowZones() {
  for (int i = 1; i <= 10; ++i) {
    Shape& s = shpZones[i - 1];
    s.Visible = false;
    const Zone& z = gScenes[gCurScene].Zones[i];
    if (z.X1 < z.X2 && z.Y1 < z.Y2)
      s = {double(z.X1), double(z.Y1), double(z.X2 - z.X1), double(z.Y2 - z.Y1), true};
  }
}

void frmPicture::PlaceFrame() {
  const double hw = RoundHalfEven(HANDLE_SIZE / 2.0);
  const double hh = RoundHalfEven(HANDLE_SIZE / 2.0);
  HideFrame();
  const Zone& z = CurrentZone();
  shpZone.Left = z.X1;
  shpZone.Top = z.Y1;
  shpZone.Width = z.X2 - z.X1;
  shpZone.Height = z.Y2 - z.Y1;
  const double top = z.Y1 - hh, middle = z.Y1 + (z.Y2 - z.Y1) / 2.0 - hh, bottom = z.Y2 - hh;
  const double left = z.X1 - hw, centre = z.X1 + (z.X2 - z.X1) / 2.0 - hw, right = z.X2 - hw;
  shpTopLeft.Top = shpTop.Top = shpTopRight.Top = top;
  shpLeft.Top = shpRight.Top = middle;
  shpBottomLeft.Top = shpBottom.Top = shpBottomRight.Top = bottom;
  shpTopLeft.Left = shpLeft.Left = shpBottomLeft.Left = left;
  shpTop.Left = shpBottom.Left = centre;
  shpTopRight.Left = shpRight.Left = shpBottomRight.Left = right;
  shpZone.Visible = true;
  for (Shape* s : Handles()) s->Visible = true;
}

void frmPicture::HideFrame() {
  shpZone.Visible = false;
  for (Shape* s : Handles()) s->Visible = false;
}

bool frmPicture::InHandle(double x, double y, const Shape& s) {
  return s.Left <= x && x < s.Left + s.Width && s.Top <= y && y < s.Top + s.Height;
}

frmPicture::HitCode frmPicture::HitTest(double x, double y) const {
  if (!shpZone.Visible) return HIT_NONE;
  const std::pair<const Shape*, HitCode> order[] = {{&shpTopLeft, HIT_TOP_LEFT},
                                                    {&shpTopRight, HIT_TOP_RIGHT},
                                                    {&shpBottomLeft, HIT_BOTTOM_LEFT},
                                                    {&shpBottomRight, HIT_BOTTOM_RIGHT},
                                                    {&shpTop, HIT_TOP},
                                                    {&shpLeft, HIT_LEFT},
                                                    {&shpRight, HIT_RIGHT},
                                                    {&shpBottom, HIT_BOTTOM}};
  for (const auto& [shape, code] : order)
    if (InHandle(x, y, *shape)) return code;
  const Shape &l = shpLeft, &r = shpRight, &t = shpTop, &b = shpBottom;
  bool in_box = l.Left <= x && x < r.Left + r.Width && t.Top <= y && y < b.Top + b.Height;
  bool in_band = x < l.Left + l.Width || x >= r.Left || y < t.Top + t.Height || y >= b.Top;
  return in_box && in_band ? HIT_BORDER : HIT_NONE;
}

void frmPicture::PictureMouseDown(Qt::MouseButton button, double x, double y) {
  nudge_group_ = 0;
  if (button != Qt::LeftButton) return;
  int X = static_cast<int>(RoundHalfEven(x)), Y = static_cast<int>(RoundHalfEven(y));
  mPressCode = HitTest(X, Y);
  if (mPressCode != HIT_NONE) drag_group_ = NewEditGroup();
  mLastX = X;
  mLastY = Y;
}

void frmPicture::PictureDrawDown(double x, double y) {
  nudge_group_ = 0;
  int16_t slot = 0;
  for (int16_t i = 1; i <= 9 && !slot; ++i)
    if (gScenes[gCurScene].Zones[i].X1 >= gScenes[gCurScene].Zones[i].X2) slot = i;
  if (!slot) {
    if (NoticeTarget()) NoticeTarget()(NoFreeSlotText());
    return;
  }
  draw_x_ = static_cast<int>(RoundHalfEven(x));
  draw_y_ = static_cast<int>(RoundHalfEven(y));
  drag_group_ = NewEditGroup();
  // The new zone is the current one, so that its step shows it again on Undo and Redo.
  gCurZone = slot;
  mDrawing = true;
  Edit(VEMO_TR_NOOP("ゾーンの設定"), EditScope::Scene(gCurScene), drag_group_,
       [this](const Editing& editing) {
         Zone& zone = CurrentZone(editing);
         zone = Zone{};
         zone.Command = CMD_JUMP;
         zone.Jump = gCurScene;  // as a zone set by the button: it first jumps to its own scene
       });
  DrawTo(draw_x_, draw_y_);
  RedrawZones();
}

void frmPicture::DrawTo(int x, int y) {
  QRegion before = FrameRegion();
  Edit(VEMO_TR_NOOP("ゾーンの設定"), EditScope::Scene(gCurScene), drag_group_,
       [this, x, y](const Editing& editing) {
         Zone& zone = CurrentZone(editing);
         zone.X1 = ToField(SpanEdge(draw_x_, x, true), gTwipsPerPixelX);
         zone.X2 = ToField(SpanEdge(draw_x_, x, false), gTwipsPerPixelX);
         zone.Y1 = ToField(SpanEdge(draw_y_, y, true), gTwipsPerPixelY);
         zone.Y2 = ToField(SpanEdge(draw_y_, y, false), gTwipsPerPixelY);
       });
  PlaceFrame();
  imgPicture->update(before | FrameRegion());
}

void frmPicture::PictureMouseMove(double x, double y) {
  int X = static_cast<int>(RoundHalfEven(x)), Y = static_cast<int>(RoundHalfEven(y));
  if (mDrawing) {
    DrawTo(X, Y);
    return;
  }
  if (mPressCode == HIT_NONE) {
    HitCode code = HitTest(X, Y);
    if (code == mHoverCode) return;
    setCursor(HoverPointer(code));
    mHoverCode = code;
    return;
  }
  QRegion before = FrameRegion();
  Edit(mPressCode == HIT_BORDER ? VEMO_TR_NOOP("ゾーンの移動")
                                : VEMO_TR_NOOP("ゾーンの大きさの変更"),
       EditScope::Scene(gCurScene), drag_group_,
       [this, X, Y](const Editing& editing) { MoveEdges(editing, X, Y); });
  PlaceFrame();
  mLastX = X;
  mLastY = Y;
  // Only what the old and the new frame cover: large pictures stay smooth.
  imgPicture->update(before | FrameRegion());
}

void frmPicture::MoveEdges(const Editing& editing, int X, int Y) {
  for (const ZoneEdge& edge : kDragEdges[mPressCode])
    MoveEdge(editing, edge, edge.ByX ? X - mLastX : Y - mLastY);
}

void frmPicture::PictureMouseUp(Qt::MouseButton) {
  mPressCode = HIT_NONE;
  mDrawing = false;
}

QRect frmPicture::NumberRect(const Shape& s, int number) {
  const QFontMetrics metrics(NumberFont());
  const QRect zone = PixelRect(s);
  const QString text = QString::number(number);
  return QRect(zone.left() + kNumberInset, zone.top() + kNumberInset,
               metrics.horizontalAdvance(text) + 4, metrics.height());
}

QRegion frmPicture::FrameRegion() const {
  QRegion region;
  if (!shpZone.Visible) return region;
  // The border and the handles only; the inside of a zone does not change during a drag.
  QRect frame = PixelRect(shpZone).adjusted(-1, -1, 1, 1);
  const QWidget* w = imgPicture;
  region += ToLogical(QRect(frame.left(), frame.top(), frame.width(), 4), w);
  region += ToLogical(QRect(frame.left(), frame.bottom() - 3, frame.width(), 4), w);
  region += ToLogical(QRect(frame.left(), frame.top(), 4, frame.height()), w);
  region += ToLogical(QRect(frame.right() - 3, frame.top(), 4, frame.height()), w);
  for (const Shape* s : Handles()) region += ToLogical(PixelRect(*s).adjusted(-1, -1, 1, 1), w);
  region += ToLogical(NumberRect(shpZone, gCurZone).adjusted(-1, -1, 1, 1), w);
  return region;
}

}  // namespace vemo
