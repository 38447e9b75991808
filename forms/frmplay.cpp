#include "forms/frmplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "base/textfile.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/module.h"
#include "platform/pictures.h"
#include "platform/singlewindow.h"
#include "platform/soundmodule.h"
#include "platform/texts.h"
#include "platform/twips.h"
#include "play/coverage.h"

namespace vemo {

namespace {

SingleWindow<frmPlay>& CurrentPlay() {
  static SingleWindow<frmPlay> play;
  return play;
}

QString Utf8(const std::string& utf8) { return QString::fromStdString(utf8); }

const QColor kFocusYellow(0xff, 0xd4, 0x00);

// The size of the stand-in for a picture that cannot be read.
constexpr int kStandInWidth = 320;
constexpr int kStandInHeight = 240;
constexpr int kSoundNoticeMs = 6000;

// The pixels from..to of a zone's edge that lie inside 0..size, as whole pixels: a click at x
// counts when from <= x < to. Empty when no pixel does.
std::optional<std::pair<int, int>> PixelSpan(double from, double to, int size) {
  const int first = static_cast<int>(std::ceil(std::max(from, 0.0)));
  const int last = static_cast<int>(std::ceil(std::min(to, static_cast<double>(size)))) - 1;
  if (first > last) return std::nullopt;
  return std::pair(first, last);
}

// The editor's one player. Its threads start once the editor has started, or at the first sound
// if that comes first; the sound libraries are opened only at the first sound.
SoundPlayer* EditorPlayer() {
  // Never destroyed: a decoder that hangs on its thread must not hold up the exit.
  static SoundPlayer* editor = [] {
    auto* player = new SoundPlayer([]() -> std::unique_ptr<SoundEngine> {
      std::string error;
      const SoundModule* module = OpenModule<SoundModule>(&error);
      if (!module) {
        std::fprintf(stderr, "vemo: the sound module cannot be opened: %s\n", error.c_str());
        return nullptr;
      }
      return module->Create();
    });
    // Before the program's statics go, which the threads may still be using.
    qAddPostRoutine([] { EditorPlayer()->Quit(500); });
    return player;
  }();
  return editor;
}

// Null until the first sound or a call of UseSoundPlayer. StopSound tests it directly, so stopping
// a silent play does not create a player.
SoundPlayer* gSound = nullptr;
SoundPlayer& Sound() {
  if (!gSound) frmPlay::UseSoundPlayer(EditorPlayer());
  return *gSound;
}

}  // namespace

frmPlay* frmPlay::Current() {
  frmPlay* play = CurrentPlay().Get();
  return play && play->isVisible() ? play : nullptr;
}

void frmPlay::StartSoundPlayer() { EditorPlayer(); }

void frmPlay::PreloadSound() {
  const bool midi = std::any_of(gScenes.begin(), gScenes.end(), [](const Scene& scene) {
    return std::any_of(scene.Zones.begin(), scene.Zones.end(),
                       [](const Zone& zone) { return zone.Command == CMD_MIDI; });
  });
  Sound().Preload(midi);
}

// With null, the next call of Sound() installs the editor's player again.
void frmPlay::UseSoundPlayer(SoundPlayer* player) {
  gSound = player;
  if (!player) return;
  // The queued call moves the outcome to the thread of qApp. The play is looked up on delivery
  // rather than captured, because the window may be closed or gone by then.
  player->SetListener([](const SoundOutcome& outcome) {
    QMetaObject::invokeMethod(
        qApp,
        [outcome] {
          if (frmPlay* play = frmPlay::Current()) play->SoundDone(outcome);
        },
        Qt::QueuedConnection);
  });
}

frmPlay* frmPlay::Play(int16_t from, QWidget* owner, QPoint at) {
  // One window serves the plays of an owner: a new play keeps its native window and backing
  // store, which a new window would have to make and fault in afresh.
  frmPlay* play = CurrentPlay().Get();
  if (play && play->parentWidget() == owner)
    play->Begin(from);
  else
    delete play;
  play = CurrentPlay().GetOrMake([from, owner] { return new frmPlay(from, owner); });
  if (owner) MoveFrame(play, at);
  ShowInFront(play);
  play->Restart();
  return play;
}

frmPlay::frmPlay(int16_t from, QWidget* owner)
    : QWidget(owner, Qt::Window),
      engine_(gScenes, gSettings, gTwipsPerPixelX, gTwipsPerPixelY),
      from_(from) {
  FollowReaches();
  setObjectName("frmPlay");
  setFocusPolicy(Qt::StrongFocus);
  lblNotice = new QLabel(this);
  lblNotice->setObjectName("lblNotice");
  lblNotice->setWordWrap(true);
  QFont small = SystemFont();
  small.setPointSizeF(9);
  lblNotice->setFont(small);
  lblNotice->setStyleSheet("background: rgba(0, 0, 0, 190); color: white; padding: 3px;");
  lblNotice->hide();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &frmPlay::CatchUp);
  notice_timer_.setSingleShot(true);
  connect(&notice_timer_, &QTimer::timeout, lblNotice, &QLabel::hide);
  end_timer_.setSingleShot(true);
  connect(&end_timer_, &QTimer::timeout, this, &QWidget::close);
}

frmPlay::~frmPlay() { StopSound(); }

void frmPlay::FollowReaches() {
  // What the play reaches is of the copy it plays: an edit made meanwhile was not played.
  played_scenes_ = gScenes;
  engine_.SetReachListener(
      [this](const Reach& reach) { TestPlayCoverage().Take(reach, played_scenes_, gScenes); });
}

void frmPlay::Begin(int16_t from) {
  engine_ = PlayEngine(gScenes, gSettings, gTwipsPerPixelX, gTwipsPerPixelY);
  FollowReaches();
  from_ = from;
  asked_.clear();
  told_.clear();
  told_no_device_ = false;
  zones_shown_ = false;
  focused_ = 0;
  lblNotice->clear();
}

// Stops the old timers and sounds before the clock returns to zero, so nothing left from the
// previous run acts on the new one. Stopping end_timer_ also lets R cancel a pending close after
// the end.
void frmPlay::Restart() {
  timer_.stop();
  end_timer_.stop();
  notice_timer_.stop();
  lblNotice->hide();
  StopSound();
  played_.clear();
  clock_.start();
  Apply(engine_.Start(from_));
}

// Passes only the difference to the engine: at engine time 1000 with 1250 ms elapsed, it passes
// 250. The timer is armed again even if nothing passed, since a single-shot timer that fired early
// would otherwise leave the play standing.
void frmPlay::CatchUp() {
  const int64_t elapsed = clock_.elapsed();
  if (elapsed > engine_.Now()) Apply(engine_.Pass(elapsed - engine_.Now()));
  ArmTimer();
}

void frmPlay::ArmTimer() {
  std::optional<int64_t> due = engine_.TimerDue();
  if (!due) {
    timer_.stop();
    return;
  }
  // The due time counts from the start of the play, so due 3000 at 2900 elapsed waits 100 ms. An
  // overdue time gives 0 and fires on the next turn of the event loop.
  timer_.start(static_cast<int>(std::max<int64_t>(*due - clock_.elapsed(), 0)));
}

void frmPlay::Apply(const std::vector<Happening>& happenings) {
  for (const Happening& h : happenings) {
    played_.push_back(h);
    switch (h.Kind) {
      case HappeningKind::Scene:
        ShowScene(h.Scene);
        break;
      case HappeningKind::Midi:
      case HappeningKind::Wave:
        PlaySoundOf(h);
        break;
      case HappeningKind::End:
        StopSound();
        focused_ = 0;
        Notice(Text("シナリオが終了しました。"), 0);
        end_timer_.start(kEndNoticeMs);
        break;
      case HappeningKind::Loop: {
        StopSound();
        focused_ = 0;
        QStringList scenes;
        for (int16_t n : h.Scenes) scenes << QString::fromStdString(NumberText(n));
        Notice(Text("シーン%1を待たずに繰り返すため、再生を止めました。(R: 最初から  Esc: 閉じる)",
                    {scenes.join(",")}),
               0);
        break;
      }
    }
  }
  ArmTimer();
}

void frmPlay::ShowScene(int16_t n) {
  setWindowTitle(Text("テスト再生 シーン%1", {QString::fromStdString(NumberText(n))}));
  // As on the page: Tab starts again from the first zone of the scene entered.
  focused_ = 0;
  const SceneDescription* scene = engine_.Describe(n);
  const std::string path = FullPath(scene->Picture);
  auto cached = pictures_.find(n);
  if (cached == pictures_.end()) {
    const QString file = PictureFileOf(path);
    cached = pictures_.emplace(n, file.isEmpty() ? QImage() : PictureCache::Instance()->Take(file))
                 .first;
  }
  picture_ = cached->second;
  unreadable_ = picture_.isNull() ? Shown(path) : QString();
  setFixedSize(picture_.isNull() ? QSize(kStandInWidth, kStandInHeight) : picture_.size());
  if (lblNotice->isVisible()) Notice(lblNotice->text(), notice_timer_.remainingTime());
  update();
}

void frmPlay::StopSound() {
  // Never waits: the player halts on its own thread, and drops the sounds still being loaded.
  if (gSound) session_ = Sound().StopAll();
}

void frmPlay::PlaySoundOf(const Happening& h) {
  std::string native;
  if (h.Path.empty()) {
    SoundFailed(h.Path, Text("ファイルが指定されていません"));
    return;
  }
  if (!NativePath(h.Path, &native)) {
    SoundFailed(h.Path, Text("ファイル名をこのシステムの名前に変換できません"));
    return;
  }
  SoundPlayer& sound = Sound();
  // While no player existed, StopSound could not obtain a session. It is fetched before the sound
  // is requested, so that SoundDone can match the outcome.
  if (session_ == 0) session_ = sound.StopAll();
  // Outcomes name the native path; this leads back to the scenario's own spelling for the notice.
  asked_[native] = h.Path;
  if (h.Kind == HappeningKind::Midi)
    sound.PlayMusic(native);
  else
    sound.PlayEffect(native);
}

void frmPlay::SoundDone(const SoundOutcome& outcome) {
  if (outcome.Session != session_ || outcome.Fault == SoundFault::None) return;
  if (outcome.Fault == SoundFault::NoDevice) {
    // Without a device every sound fails alike: that is said once, not once per sound.
    if (told_no_device_) return;
    told_no_device_ = true;
    Notice(
        Text("音を出せないため、音なしで再生します。(%1)", {Utf8(SoundFaultText(outcome.Fault))}),
        kSoundNoticeMs);
    return;
  }
  QString why = Utf8(SoundFaultText(outcome.Fault));
  if (!outcome.Detail.empty()) why += ": " + Utf8(outcome.Detail);
  auto asked = asked_.find(outcome.Path);
  SoundFailed(asked != asked_.end() ? asked->second : outcome.Path, why);
}

void frmPlay::SoundFailed(const std::string& cp932_path, const QString& why) {
  if (!told_.insert(cp932_path + "\n" + why.toStdString()).second) return;
  Notice(Text("この音を再生できません: %1 (%2)", {Shown(cp932_path), why}), kSoundNoticeMs);
}

// Shows one notice at a time, replacing the previous one; ms of 0 or less keeps it up. The width
// is fixed first because the height of the wrapped text depends on it: a 320-pixel window gives
// 312, a very narrow one 120.
void frmPlay::Notice(const QString& text, int ms) {
  lblNotice->setText(text);
  lblNotice->setFixedWidth(std::max(width() - 8, 120));
  lblNotice->adjustSize();
  // At the foot of the picture, where scenes put the least.
  lblNotice->move(4, std::max(height() - lblNotice->height() - 4, 0));
  lblNotice->show();
  lblNotice->raise();
  if (ms > 0)
    notice_timer_.start(ms);
  else
    notice_timer_.stop();
}

void frmPlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (unreadable_.isEmpty()) {
    painter.drawImage(0, 0, picture_);
  } else {
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(SystemFont());
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     Text("画像を読み込めません\n%1", {unreadable_}));
  }
  const SceneDescription* scene = engine_.Describe(engine_.CurrentScene());
  if (zones_shown_ && scene) PaintZones(&painter, *scene);
  for (const KeyStop& stop : KeyStops()) {
    if (stop.Slot != focused_) continue;
    // Yellow inside black, as the page frames a zone: it shows on any picture.
    painter.setBrush(Qt::NoBrush);
    const QRect r = stop.Visible;
    // Rings of pixels from one outside the zone inwards, as far as a small zone has room.
    for (int k = -1; k <= 3; ++k) {
      if (2 * k >= r.width() || 2 * k >= r.height()) break;
      painter.setPen(QPen(k >= 0 && k < 3 ? kFocusYellow : QColor(Qt::black), 1));
      painter.drawRect(r.adjusted(k, k, -1 - k, -1 - k));
    }
  }
}

void frmPlay::PaintZones(QPainter* p, const SceneDescription& scene) {
  QPainter& painter = *p;
  // Black under yellow dashes: visible on any picture.
  painter.setFont(SystemFont());
  for (const ClickZone& z : scene.Zones) {
    QRectF r(z.Left, z.Top, z.Right - z.Left, z.Bottom - z.Top);
    r.adjust(0, 0, -1, -1);  // the right and bottom edges are outside
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
    painter.drawRect(r);
    const QString number = QString::number(z.Slot);
    QRectF label(r.topLeft(), QSizeF(painter.fontMetrics().horizontalAdvance(number) + 6,
                                     painter.fontMetrics().height()));
    painter.fillRect(label, Qt::black);
    painter.setPen(Qt::yellow);
    painter.drawText(label, Qt::AlignCenter, number);
  }
}

std::vector<frmPlay::KeyStop> frmPlay::KeyStops() const {
  std::vector<KeyStop> stops;
  const SceneDescription* scene = engine_.Describe(engine_.CurrentScene());
  if (engine_.Stopped() || !scene) return stops;
  const QSize shown = picture_.isNull() ? QSize(kStandInWidth, kStandInHeight) : picture_.size();
  for (const ClickZone& z : scene->Zones) {
    const auto x = PixelSpan(z.Left, z.Right, shown.width());
    const auto y = PixelSpan(z.Top, z.Bottom, shown.height());
    if (!x || !y) continue;  // no click can reach it
    stops.push_back({z.Slot, QRect(QPoint(x->first, y->first), QPoint(x->second, y->second)),
                     QPoint((x->first + x->second) / 2, (y->first + y->second) / 2)});
  }
  return stops;
}

bool frmPlay::focusNextPrevChild(bool next) {
  // The timers due by now first: the frame moves over the scene that is shown by now.
  CatchUp();
  const std::vector<KeyStop> stops = KeyStops();
  if (stops.empty()) {
    focused_ = 0;
  } else {
    auto at = std::find_if(stops.begin(), stops.end(),
                           [this](const KeyStop& s) { return s.Slot == focused_; });
    std::ptrdiff_t i = at - stops.begin();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    if (at == stops.end())
      i = next ? 0 : count - 1;
    else
      i = (i + (next ? 1 : count - 1)) % count;
    focused_ = stops[static_cast<std::size_t>(i)].Slot;
  }
  update();
  return true;
}

void frmPlay::ClickFocused() {
  CatchUp();
  for (const KeyStop& stop : KeyStops()) {
    if (stop.Slot != focused_) continue;
    // Pressed and released there, as a click of the mouse.
    engine_.Press(stop.Pixel.x(), stop.Pixel.y());
    Apply(engine_.Release(stop.Pixel.x(), stop.Pixel.y()));
    update();
    return;
  }
}

void frmPlay::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Timers due before the click fire first, so the press meets the scene that is current at that
  // moment. Positions are floored to whole pixels: 12.7 becomes 12.
  CatchUp();
  engine_.Press(std::floor(event->position().x()), std::floor(event->position().y()));
}

void frmPlay::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CatchUp();
  Apply(engine_.Release(std::floor(event->position().x()), std::floor(event->position().y())));
}

void frmPlay::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Z:
      zones_shown_ = !zones_shown_;
      update();
      return;
    case Qt::Key_R:
      Restart();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // One click for a key held down.
      if (!event->isAutoRepeat()) ClickFocused();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void frmPlay::closeEvent(QCloseEvent* event) {
  timer_.stop();
  end_timer_.stop();
  notice_timer_.stop();
  StopSound();
  // The window stays for the next play, but not what this play decoded, nor a backing store
  // larger than the screen.
  pictures_.clear();
  picture_ = QImage();
  const QSize screen = this->screen()->size();
  if (width() > screen.width() || height() > screen.height()) {
    CurrentPlay().Forget(this);
    setAttribute(Qt::WA_DeleteOnClose);
  }
  QWidget::closeEvent(event);
}

}  // namespace vemo
