// A seeded run of random user actions on the real windows. After every step the editor must still
// answer and the model must hold together; every 500 steps the saved file must give the model
// back. VEMO_MONKEY_STEPS (default 1000) and VEMO_MONKEY_SEED (default 1, "time" for a fresh one)
// lengthen or replay a run.
#include <QCheckBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "base/cp932.h"
#include "base/textfile.h"
#include "edit/edit.h"
#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/project.h"
#include "platform/twips.h"
#include "tests/forms/maintest.h"
#include "tests/support/model.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

QString Display(const std::string& cp932) {
  return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

// An unset or empty variable gives the fallback, and "time" gives a number below a million taken
// from the clock. Anything else goes through strtol, which reads the leading digits: "12x" gives
// 12 and "x" gives 0.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  if (std::string(text) == "time")
    return static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000);
  return std::strtol(text, nullptr, 10);
}

// The offscreen platform cannot raise a window or pass size hints and says so every time; a long
// run would drown its own figures in that line.
QtMessageHandler gPreviousHandler = nullptr;
// Messages that do not begin with that phrase go on to the handler that Run saved when it
// installed this one.
void QuietAboutRaise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!text.startsWith("This plugin does not support")) gPreviousHandler(type, context, text);
}

// Answers every message box at random, as an author clicking through would.
class MonkeyPrompts : public Prompts {
 public:
  // Holds the fixture's generator by reference, so the answers belong to the same replayable
  // sequence as the actions. The generator must outlive this object, which registers itself for as
  // long as it lives.
  explicit MonkeyPrompts(std::mt19937& rng) : rng_(rng) { SetPrompts(this); }
  ~MonkeyPrompts() override { SetPrompts(nullptr); }

  // Counts each message under its first line, so that texts differing only further down share one
  // entry. A box with only OK leaves its text in last_told, which SavedFileReloads reads as a sign
  // that saving failed. With always_yes set no random number is drawn.
  Answer Ask(const Message& message) override {
    ++seen[message.text.substr(0, message.text.find('\n'))];
    if (message.buttons == Buttons::Ok) {
      last_told = message.text;
      return Answer::Ok;
    }
    if (always_yes) return Answer::Yes;
    const Answer answers[] = {Answer::Yes, Answer::No, Answer::Cancel};
    // The answers are ordered so that a shorter range leaves out Cancel: a Yes/No box draws 0 or
    // 1, the others 0 to 2.
    int n = message.buttons == Buttons::YesNo ? 2 : 3;
    return answers[std::uniform_int_distribution<int>(0, n - 1)(rng_)];
  }

  std::map<std::string, int> seen;
  std::string last_told;  // the last message that only informs
  bool always_yes = false;

 private:
  std::mt19937& rng_;
};

// What a save and a reload give back: the file keeps scenes with a picture, in them the slots
// with a command, and coordinates to the nearest multiple of the twips per pixel; the timer's X1
// is its waiting time, kept as it is.
SceneArray AsTheFileKeepsIt(SceneArray scenes) {
  // Goes to whole pixels and back. With 15 twips per pixel, 100 is 6.67 pixels, rounds to 7 and
  // comes back as 105. An exact half goes to the even pixel count.
  auto nearest = [](int16_t v, int factor) {
    return static_cast<int16_t>(RoundHalfEven(static_cast<double>(v) / factor) * factor);
  };
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = scenes[n];
    // A scene without a picture is reset as a whole, even if its slots still hold commands,
    // because none of it comes back from the file.
    if (scene.Picture.Name.empty()) {
      scene = Scene{};
      continue;
    }
    for (Zone& z : scene.Zones) {
      if (z.Command == CMD_NONE) {
        z = Zone{};
        continue;
      }
      // Comparing addresses tells which slot the loop is at. The timer's X1 counts tenths of a
      // second, so rounding it like a coordinate would change the wait: at 15 twips per pixel, 100
      // would become 105.
      if (&z != &scene.Zones[ZONE_TIMER]) z.X1 = nearest(z.X1, gTwipsPerPixelX);
      z.X2 = nearest(z.X2, gTwipsPerPixelX);
      z.Y1 = nearest(z.Y1, gTwipsPerPixelY);
      z.Y2 = nearest(z.Y2, gTwipsPerPixelY);
    }
  }
  return scenes;
}

// A full copy of the globals that loading a project may overwrite. Take fills the members by
// position, so their order here must match the order in its braces.
struct Globals {
  SceneArray scenes;
  ScenarioSettings settings;
  FilePath file;
  int16_t scene, zone;
  bool dirty;
  static Globals Take() { return {gScenes, gSettings, gCurFile, gCurScene, gCurZone, gDirty}; }
  void Restore() const {
    gScenes = scenes;
    gSettings = settings;
    gCurFile = file;
    gCurScene = scene;
    gCurZone = zone;
    gDirty = dirty;
  }
};

std::string Described(const Zone& z) {
  std::ostringstream out;
  out << "command " << z.Command << " " << z.Material.Name << " " << z.X1 << "," << z.Y1 << " - "
      << z.X2 << "," << z.Y2 << " jump " << z.Jump;
  return out.str();
}

// Returns the first difference in words, or an empty string when the models agree. Settings come
// first, then for each scene from 1 on the picture before the slots, so a changed picture hides
// changes in the same scene's slots.
std::string Difference(const Model& want, const Model& got) {
  if (!(want.settings == got.settings)) return "the settings";
  for (int n = 1; n <= MAX_SCENE; ++n) {
    if (!(want.scenes[n].Picture == got.scenes[n].Picture))
      return "the picture of scene " + std::to_string(n);
    for (int k = 0; k <= MAX_ZONE; ++k)
      if (!(want.scenes[n].Zones[k] == got.scenes[n].Zones[k]))
        return "scene " + std::to_string(n) + " slot " + std::to_string(k) + " (" +
               Described(want.scenes[n].Zones[k]) + " wanted, " +
               Described(got.scenes[n].Zones[k]) + " found)";
  }
  return {};
}

// Aborts with the replay line when one step does not come back.
class Watchdog {
 public:
  Watchdog(long seed, std::chrono::seconds limit) : seed_(seed), limit_(limit) {
    // The thread starts in the constructor's body, when the atomics it reads are already
    // initialised.
    thread_ = std::thread([this] {
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Read once into a local, so that an End between the test and the subtraction cannot turn
        // the start time into zero. Zero means that no step is running. The limit is in seconds
        // and the clock in milliseconds, so 60 becomes 60000.
        long since = started_.load();
        if (since && Now() - since > limit_.count() * 1000) {
          std::fprintf(stderr, "monkey: step %ld hangs; replay with VEMO_MONKEY_SEED=%ld\n",
                       step_.load(), seed_);
          // The window's thread is the one that hangs and cannot report a failure, so this thread
          // ends the whole process after printing the replay line.
          std::abort();
        }
      }
    });
  }
  ~Watchdog() {
    // The flag must be set before the join, or the loop would not end. The join then waits for at
    // most about one sleep of 200 milliseconds.
    stop_ = true;
    thread_.join();
  }
  void Begin(long step) {
    // The step number goes in before the start time. The thread looks at the number only once the
    // start time is set, so it cannot report the previous step.
    step_ = step;
    started_ = Now();
  }
  void End() { started_ = 0; }

 private:
  // The steady clock does not jump when the system time is changed, so such a change cannot look
  // like a hang.
  static long Now() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
  }
  long seed_;
  std::chrono::seconds limit_;
  std::atomic<long> started_{0}, step_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Monkey : public MainWindowTest {
 protected:
  void SetUp() override {
    // The base class comes first: it makes the project folder current, and the materials go into a
    // subfolder of it. The names mix plain, Japanese, quoted and emoji ones, to carry difficult
    // text through drops, labels and saved files.
    MainWindowTest::SetUp();
    materials = dir.File("sozai");
    sub = materials + "/サブ";
    std::filesystem::create_directories(sub);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    for (const char* name : {"a.bmp", "b.bmp", "絵.bmp", "q\"uote.bmp", "サブ/c.bmp"})
      image.save(QString::fromStdString(materials + "/" + name), "BMP");
    QImage large(120, 90, QImage::Format_RGB32);
    large.fill(Qt::yellow);
    large.save(QString::fromStdString(materials + "/large.bmp"), "BMP");
    // Empty files are enough here, as the kind of a material is told from its name. notes.txt
    // stands for a file that is no material.
    for (const char* name :
         {"song.mid", "曲.mid", "door.wav", "click.wav", "😀.wav", "notes.txt", "サブ/other.wav"})
      WriteBytes(materials + "/" + name, "");
    WriteBytes(materials + "/broken.bmp", "BM not a bitmap");
    // A file in the project folder that is no project file.
    WriteBytes(dir.File("junk.vem"), "(Vemo)*\r\n\"unterminated");
    // Drops draw from this list. missing.bmp and noext exist nowhere, and c.bmp and other.wav lie
    // in the subfolder, which DropAnyMaterial allows for.
    names = {"a.bmp",       "b.bmp",  "絵.bmp",   "q\"uote.bmp", "large.bmp", "broken.bmp",
             "song.mid",    "曲.mid", "door.wav", "click.wav",   "😀.wav",     "notes.txt",
             "missing.bmp", "noext",  "c.bmp",    "other.wav"};
    // Both runners take the place of loops that would wait for a real user. They hold this
    // fixture, so they must be gone before it is destroyed: TearDown here clears the drag runner
    // and the base class clears the file dialog's.
    frmFile::SetRunnerForTesting([this](frmFile& d) { RunFileDialog(d); });
    SetDragRunnerForTesting([this](QDrag& drag) {
      DeliverDrag(drag.mimeData());
      return Qt::CopyAction;
    });
  }
  void TearDown() override {
    SetDragRunnerForTesting({});
    frmFolder::DestroyInstance();
    MainWindowTest::TearDown();
  }

  // Both ends are included. The standard fixes the numbers of mt19937 but not how distributions
  // use them, so a seed is sure to replay only with the same standard library.
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
  // The vector must not be empty, since R would then get the range 0 to -1, which the distribution
  // does not allow. Callers check first or add an entry themselves.
  template <typename T>
  const T& Any(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(R(0, static_cast<int>(v.size()) - 1))];
  }
  // Only the last 25 lines are kept; a failing run prints them as the trail to the failure.
  void Log(const std::string& what) {
    recent.push_back(what);
    if (recent.size() > 25) recent.pop_front();
  }
  bool Visible(QWidget* w) const { return w && w->isVisible(); }

  // The open/save dialog: a name in the project folder, a missing one, or Cancel.
  void RunFileDialog(frmFile& d) {
    d.dirDir->setPath(QString::fromStdString(dir.path()));
    // While SavedFileReloads is saving, the dialog must succeed, so it gets a fixed good name and
    // draws no random number.
    if (must_save) {
      d.txtFile->setText("check.vem");
      d.cmdOk->click();
      return;
    }
    // 0 cancels and 1 to 9 pick entry choice - 1. one.vem and two.vem stand twice in the list, so
    // each comes up in two cases of ten and files get reopened and overwritten often.
    int choice = R(0, 9);
    if (choice == 0) {
      d.cmdCancel->click();
      return;
    }
    const char* const choices[] = {"one.vem", "two.vem",  "check.vem", "junk.vem", "none.vem",
                                   "*.vem",   "ｼﾅﾘｵ.vem", "one.vem",   "two.vem"};
    d.txtFile->setText(U(choices[choice - 1]));
    d.cmdOk->click();
    Log(std::string("  file dialog: ") + choices[choice - 1]);
  }

  // The drop targets that the user can reach now.
  std::vector<QWidget*> Targets() {
    std::vector<QWidget*> all = {window->fraPicture, window->lblPicture, window->fraObject,
                                 window->lblObject};
    if (frmSetting* s = frmSetting::Current())
      for (QWidget* w : {static_cast<QWidget*>(s->Frame1), static_cast<QWidget*>(s->lblZone),
                         static_cast<QWidget*>(s->Frame2), static_cast<QWidget*>(s->lblOutOfZone)})
        all.push_back(w);
    // A widget counts as a target only while it is really visible, so the result changes with the
    // scene and may be empty.
    std::vector<QWidget*> shown;
    for (QWidget* w : all)
      if (Visible(w)) shown.push_back(w);
    return shown;
  }

  void DeliverDrag(const QMimeData* mime, QWidget* target = nullptr) {
    std::vector<QWidget*> targets = Targets();
    // A drag out of the materials window names no target and gets a random visible one. If there
    // is none, the drag ends without any event.
    if (!target && !targets.empty()) target = Any(targets);
    if (!target) return;
    Log("  onto " + target->objectName().toStdString());
    QPoint at(3, 3);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    // About one drag in seven leaves the target again instead of dropping, after enter and move
    // have already been answered.
    if (Chance(0.15)) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(target, &leave);
      return;
    }
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
  }

  // Materials of every kind, as the materials window or the file manager drags them; often one
  // that the target takes, so that drops do not stay mostly refused.
  bool DropAnyMaterial() {
    std::vector<QWidget*> targets = Targets();
    if (targets.empty()) return false;
    QWidget* target = Any(targets);
    // Picture targets want a bitmap. For the material frame the kind is taken as the chosen
    // command's list index less one, so the first entry, "no command", gives -1. The click sounds
    // in the settings want a wave.
    int16_t wanted = target == window->fraPicture || target == window->lblPicture ? KIND_BITMAP
                     : target == window->fraObject || target == window->lblObject
                         ? static_cast<int16_t>(window->cmbCommand->currentIndex() - 1)
                         : KIND_WAVE;
    std::string name = Any(names);
    // A name of the wrong kind is drawn again with a chance of 0.7, up to 20 times. Three in ten
    // looks at a wrong name therefore keep it, and refusals stay covered.
    for (int tries = 0; tries < 20 && Chance(0.7) && MaterialKind(name) != wanted; ++tries)
      name = Any(names);
    bool in_sub = name == "c.bmp" || name == "other.wav";
    QString folder = QString::fromStdString(in_sub ? sub : materials);
    QString shown = QString::fromStdString(name);
    Log("drop " + name);
    // One drop in five carries a file URL, as a file manager would send it; the others use the
    // editor's own material format.
    if (Chance(0.2)) {
      QMimeData files;
      files.setUrls({QUrl::fromLocalFile(folder + "/" + shown)});
      DeliverDrag(&files, target);
    } else {
      std::unique_ptr<QMimeData> mime(BuildMaterialMime({folder, shown, MaterialKind(name)}));
      DeliverDrag(mime.get(), target);
    }
    return true;
  }

  bool DragFromMaterialsWindow() {
    frmSozai* sozai = frmSozai::Current();
    if (!Visible(sozai)) return false;
    if (Chance(0.3) && Visible(sozai->hscWork)) {
      sozai->hscWork->triggerAction(Chance(0.5) ? QAbstractSlider::SliderSingleStepAdd
                                                : QAbstractSlider::SliderSingleStepSub);
      Log("scroll materials");
      return true;
    }
    std::vector<ImageControl*> items;
    for (ImageControl* item : sozai->ImgObject)
      if (item->isVisible()) items.push_back(item);
    if (items.empty()) return false;
    ImageControl* item = Any(items);
    Log("drag from materials: " + item->tag().toStdString());
    // A drag that the press starts runs through the drag runner from SetUp and is over when the
    // press returns. The release must follow, or Qt would still hold the button down for the next
    // press.
    QTest::mousePress(item, Qt::LeftButton);
    QTest::mouseRelease(item, Qt::LeftButton);
    return true;
  }

  // A press on a handle, the border or anywhere, a few moves, sometimes far off, and a release.
  bool DragInPicture() {
    frmPicture* picture = window->PictureWindow();
    if (!picture->isVisible()) return false;
    QWidget* image = picture->imgPicture;
    std::vector<QPointF> spots;
    // Shapes are measured in twips, mouse events in pixels. At 15 twips per pixel, a handle with
    // Left 300 and Width 120 has its centre at 360 / 15 = 24.
    auto centre = [](const Shape& s) {
      return QPointF((s.Left + s.Width / 2) / gTwipsPerPixelX,
                     (s.Top + s.Height / 2) / gTwipsPerPixelY);
    };
    if (picture->shpZone.Visible) {
      for (const Shape* h : picture->Handles()) spots.push_back(centre(*h));
      const Shape& z = picture->shpZone;
      // Two points on the border, a quarter of the way along the top and down the left side, aim
      // at the edge away from its corners and middles.
      spots.push_back(QPointF((z.Left + z.Width / 4) / gTwipsPerPixelX, z.Top / gTwipsPerPixelY));
      spots.push_back(QPointF(z.Left / gTwipsPerPixelX, (z.Top + z.Height / 4) / gTwipsPerPixelY));
    }
    // This spot is added even without a zone, so Any has something to choose from. It may lie up
    // to five pixels outside the image.
    spots.push_back(QPointF(R(-5, image->width() + 5), R(-5, image->height() + 5)));
    QPointF at = Any(spots) + QPointF(R(-2, 2), R(-2, 2));
    // Events go straight to the image, so points outside it arrive too, as they do while a real
    // drag holds the mouse. `buttons` is what is held after the event and `button` the one that
    // changed: a move has no changed button, a release none held.
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons,
                    Qt::MouseButton button) {
      QMouseEvent e(type, p, image->mapToGlobal(p), button, buttons, {});
      QApplication::sendEvent(image, &e);
    };
    Qt::MouseButton button = Chance(0.9) ? Qt::LeftButton : Qt::RightButton;
    send(QEvent::MouseButtonPress, at, button, button);
    // A press code other than zero means that the press took hold of the zone; the final figures
    // report how many did.
    if (picture->mPressCode) ++zone_drags;
    std::ostringstream log;
    log << "drag in picture from " << at.x() << "," << at.y() << " code " << picture->mPressCode;
    for (int moves = R(1, 5); moves > 0; --moves) {
      // One move in ten jumps to a point that may be far outside the picture, which tests that a
      // dragged zone stays within its limits. The others wander from the last point.
      if (Chance(0.1))
        at = QPointF(R(-2500, 2500), R(-2500, 2500));
      else
        at += QPointF(R(-60, 60), R(-60, 60));
      send(QEvent::MouseMove, at, button, Qt::NoButton);
      log << " -> " << at.x() << "," << at.y();
    }
    send(QEvent::MouseButtonRelease, at, Qt::NoButton, button);
    // The pointer wanders on without a button.
    send(QEvent::MouseMove, at + QPointF(R(-20, 20), R(-20, 20)), Qt::NoButton, Qt::NoButton);
    Log(log.str());
    return true;
  }

  bool TypeInSettings() {
    frmSetting* s = frmSetting::Current();
    if (!Visible(s)) return false;
    QLineEdit* boxes[] = {s->txtTitle, s->txtCreator, s->txtComment};
    QLineEdit* box = boxes[R(0, 2)];
    switch (R(0, 4)) {
      case 0:
        // A comma and double quotes are typed on purpose: Broken checks that no quote gets into
        // the settings texts.
        QTest::keyClicks(box, Chance(0.5) ? "a,b" : "say \"hi\"");
        break;
      case 1: {
        QInputMethodEvent typed;
        // Committed as an input method would do it, since these characters have no key of their
        // own. The emoji also has no CP932 form.
        typed.setCommitString(Chance(0.5) ? U("はじめて") : U("😀"));
        QApplication::sendEvent(box, &typed);
        break;
      }
      case 2:
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        break;
      case 3:
        s->chkPath->click();
        break;
      default:
        if (s->cmdDelete1->isEnabled() && Chance(0.5)) s->cmdDelete1->click();
        if (s->cmdDelete2->isEnabled() && Chance(0.5)) s->cmdDelete2->click();
        break;
    }
    Log("type in settings");
    return true;
  }

  // Keeps the model from before each step that the history holds, in the history's order. Runs
  // before every action, and between the edits of an action that makes more than one.
  void Checkpoint() {
    // Steps recorded since the last checkpoint. One step means that checkpoint_model is what
    // undoing it must bring back, and that earlier redo copies are void. More than one from a
    // single action is a failure. UndoOrRedo moves the copies itself, so this relies on undo and
    // redo not counting as recorded steps.
    std::size_t fresh = StepsRecorded() - recorded_at_checkpoint;
    if (fresh == 1) {
      Log("  step: " + UndoDescription());
      undo_models.push_back(checkpoint_model);
      redo_models.clear();
    } else if (fresh > 1 && undo_problem.empty()) {
      undo_problem = "one action made " + std::to_string(fresh) + " steps";
    }
    while (undo_models.size() > UndoSteps()) undo_models.pop_front();
    // The history can also shrink without an undo. Copies beyond its length were dropped above
    // from the oldest end, and here the redo copies go once nothing can be redone.
    if (!CanRedo()) redo_models.clear();
    recorded_at_checkpoint = StepsRecorded();
    // Taken even when no step was recorded, so that the next step is measured against the model as
    // it is now.
    checkpoint_model = Model::Take();
  }

  bool UndoOrRedo(bool undo) {
    QAction* item = undo ? window->mnUndo : window->mnRedo;
    if (!item->isEnabled()) return false;
    std::deque<Model>& from = undo ? undo_models : redo_models;
    std::deque<Model>& to = undo ? redo_models : undo_models;
    // An enabled menu item without a matching copy means that the editor's history and the test's
    // have drifted apart.
    if (from.empty()) {
      undo_problem = "the history holds more steps than were made";
      return false;
    }
    Log(item->text().toStdString());
    // Undo after a redo comes back to the model from before the redo.
    const Model now = Model::Take();
    item->trigger();
    // After a step from A to B, undo_models ends with A. Undo must give A and moves that copy to
    // redo_models; a following redo starts from A and puts it back, so the next undo expects A
    // again.
    if (undo) {
      std::string differs = Difference(from.back(), Model::Take());
      if (!differs.empty() && undo_problem.empty())
        undo_problem = "undo does not give back the model from before the step: " + differs;
    }
    to.push_back(undo ? from.back() : now);
    from.pop_back();
    ++undos;
    return true;
  }

  bool CloseSettings() {
    frmSetting* s = frmSetting::Current();
    if (!Visible(s)) return false;
    int how = R(0, 2);
    if (how == 0)
      s->cmdOk->click();
    else if (how == 1)
      s->cmdCancel->click();
    else
      s->close();
    Log(std::string("settings ") + (how == 0 ? "Ok" : how == 1 ? "Cancel" : "closed"));
    return true;
  }

  // The chooser shown without its modal loop, as the folder button shows it, then OK or Cancel.
  bool ChooseMaterialsFolder() {
    frmSozai* sozai = frmSozai::Current();
    if (!Visible(sozai)) return false;
    frmFolder* chooser = frmFolder::Instance();
    // show returns at once, whereas a modal loop would wait for a click that comes only from the
    // lines below.
    chooser->show();
    const std::string folders[] = {materials, sub, dir.path()};
    chooser->dirFolder->setPath(QString::fromStdString(folders[R(0, 2)]));
    bool ok = Chance(0.6);
    (ok ? chooser->cmdOk : chooser->cmdCancel)->click();
    Log(std::string("materials folder ") + (ok ? "OK " : "Cancel ") +
        sozai->lblFolder->text().toStdString());
    return true;
  }

  // The editor ends and starts again on the file it had.
  bool ExitAndRestart() {
    window->close();
    // The name must be read before Start, which empties gCurFile. With no file the argument is
    // empty, and the editor starts on a new project.
    std::string argument = gCurFile.Name.empty() ? std::string() : FullPath(gCurFile);
    // The window goes whatever was answered when it was asked to close. The other windows go in
    // the order that the base class uses in TearDown.
    window.reset();
    delete frmAbout::Current();
    frmSetting::DestroyInstance();
    delete frmSozai::Current();
    // Windows that asked for their own deletion are deleted here, before the new main window is
    // made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Start(argument);
    Log("exit and restart on " + argument);
    return true;
  }

  // run returns false when the action was not possible, for instance with a hidden control. Such a
  // step still counts as a step and is checked, but not among the actions done. Weights are
  // relative: they add up to 129, so "drag in picture" with 16 comes about once in eight steps.
  struct Action {
    const char* name;
    int weight;
    std::function<bool()> run;
  };

  std::vector<Action> Actions() {
    // The lambdas keep a pointer to the member and ask for the window when they run. A pointer to
    // the button itself would dangle after ExitAndRestart has replaced the window.
    auto click = [this](auto member) {
      return [this, member] {
        QAbstractButton* b = window.get()->*member;
        if (!Visible(b) || !b->isEnabled()) return false;
        b->click();
        return true;
      };
    };
    auto pick = [this](QComboBox* frmMain::*member, int scene_bias) {
      return [this, member, scene_bias] {
        QComboBox* list = window.get()->*member;
        if (!Visible(list)) return false;
        // A bias of 4 picks among entries 0 to 4 in four cases of five and from the whole list
        // otherwise, so that work gathers in a few scenes. A bias of 0 turns this off.
        int i = scene_bias && Chance(0.8) ? R(0, scene_bias) : R(0, list->count() - 1);
        Pick(list, i);
        return true;
      };
    };
    auto menu = [this](QAction* frmMain::*member) {
      return [this, member] {
        (window.get()->*member)->trigger();
        return true;
      };
    };
    return {
        {"choose scene", 5, pick(&frmMain::cmbScene, 4)},
        {"choose condition", 10,
         [this] {
           // Half the time the click condition is taken outright and otherwise one of the three,
           // so it comes up in two cases of three.
           int i = Chance(0.5) ? 1 : R(0, 2);
           if (!Visible(window->optCondition[i])) return false;
           window->optCondition[i]->click();
           return true;
         }},
        {"choose zone", 10, pick(&frmMain::cmbZone, 2)},
        {"set or delete zone", 12, click(&frmMain::cmdZone)},
        {"choose command", 10, pick(&frmMain::cmbCommand, 0)},
        {"choose jump", 5, pick(&frmMain::cmbJump, 5)},
        {"move time bar", 4,
         [this] {
           QScrollBar* bar = window->hscTime;
           if (!Visible(bar)) return false;
           const QAbstractSlider::SliderAction moves[] = {
               QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
               QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
               QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
           if (Chance(0.5))
             bar->triggerAction(moves[R(0, 5)]);
           else
             bar->setValue(R(bar->minimum(), bar->maximum()));
           return true;
         }},
        {"delete picture", 2, click(&frmMain::cmdDelete)},
        {"drop material", 10, [this] { return DropAnyMaterial(); }},
        {"drag from materials window", 6, [this] { return DragFromMaterialsWindow(); }},
        {"drag in picture", 16, [this] { return DragInPicture(); }},
        {"click zone, set it and drag it", 8,
         [this] {
           if (!Visible(window->optCondition[1])) return false;
           window->optCondition[1]->click();
           Pick(window->cmbZone, R(0, 8));
           // Choosing the zone, setting it and dragging it can each change the model. Without
           // checkpoints in between, their steps would be counted as one action and reported as a
           // failure.
           Checkpoint();
           // The same button sets or deletes the zone, and its text tells which. Clicking it
           // regardless would delete a zone that is already there.
           if (window->cmdZone->text() == U("ゾーンの設定")) window->cmdZone->click();
           QCoreApplication::processEvents();
           Checkpoint();
           return DragInPicture();
         }},
        {"close picture window", 1,
         [this] {
           frmPicture* p = window->PictureWindow();
           if (!p->isVisible()) return false;
           p->close();
           // processEvents alone does not carry out deferred deletions here, so they are sent
           // explicitly. Otherwise a closed window would live on into later steps.
           QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           return true;
         }},
        {"show materials window", 2, click(&frmMain::cmdSozai)},
        {"close materials window", 1,
         [this] {
           frmSozai* s = frmSozai::Current();
           if (!Visible(s)) return false;
           s->close();
           QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           return true;
         }},
        {"choose materials folder", 1, [this] { return ChooseMaterialsFolder(); }},
        {"show settings", 2, click(&frmMain::cmdSetting)},
        {"type in settings", 3, [this] { return TypeInSettings(); }},
        {"close settings", 2, [this] { return CloseSettings(); }},
        {"about box", 1,
         [this] {
           window->mnAbout->trigger();
           // Three times in ten the box stays open, so that later steps run with it on the screen.
           if (Chance(0.7)) frmAbout::Current()->close();
           QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           return true;
         }},
        {"new", 1, [this] { return Chance(0.3) && (window->mnNew->trigger(), true); }},
        {"open", 2, click(&frmMain::cmdOpen)},
        {"save", 2, click(&frmMain::cmdSave)},
        {"save as", 1, menu(&frmMain::mnSaveAs)},
        {"generate", 2, click(&frmMain::cmdMiral)},
        {"exit and restart", 1, [this] { return Chance(0.3) && ExitAndRestart(); }},
        {"undo", 6, [this] { return UndoOrRedo(true); }},
        {"redo", 3, [this] { return UndoOrRedo(false); }},
    };
  }

  // The first broken promise of the model or the windows, or empty.
  std::string Broken() {
    std::ostringstream out;
    // Only the first failure is written, as the later ones often follow from it.
    auto fail = [&](const std::string& what) {
      if (out.tellp() == 0) out << what;
    };
    if (gCurScene < 1 || gCurScene > MAX_SCENE) fail("gCurScene " + std::to_string(gCurScene));
    if (gCurZone < 0 || gCurZone > MAX_ZONE) fail("gCurZone " + std::to_string(gCurZone));
    // The checks below use both numbers as array indexes, so a bad one ends the function here.
    if (!out.str().empty()) return out.str();
    for (int n = 1; n <= MAX_SCENE; ++n) {
      for (int k = 0; k <= MAX_ZONE; ++k) {
        const Zone& z = gScenes[n].Zones[k];
        std::string at = "scene " + std::to_string(n) + " slot " + std::to_string(k) + ": ";
        if (z.Command < CMD_NONE || z.Command > CMD_END)
          fail(at + "command " + std::to_string(z.Command));
        if (z.Jump < 1 || z.Jump > MAX_SCENE) fail(at + "jump " + std::to_string(z.Jump));
        if (k == ZONE_TIMER) {
          // The timer slot holds a waiting time of 0 to 600 tenths of a second, up to one minute,
          // and uses no other coordinate.
          if (z.X1 < 0 || z.X1 > 600 || z.Y1 || z.X2 || z.Y2)
            fail(at + "time " + std::to_string(z.X1));
          continue;
        }
        // A rectangle is either all zero or has its corners in order and is at least one handle
        // wide and high. From 100 to 40 fails, and so does a width of zero at 50. The slot for
        // entering a scene must be all zero.
        bool cleared = !z.X1 && !z.Y1 && !z.X2 && !z.Y2;
        bool sound = z.X1 < z.X2 && z.Y1 < z.Y2 && z.X2 - z.X1 >= frmPicture::HANDLE_SIZE &&
                     z.Y2 - z.Y1 >= frmPicture::HANDLE_SIZE;
        if (!cleared && (k == ZONE_ON_ENTRY || !sound))
          fail(at + "rectangle " + std::to_string(z.X1) + "," + std::to_string(z.Y1) + " - " +
               std::to_string(z.X2) + "," + std::to_string(z.Y2));
        // A material left in a slot is checked whatever the command: it must be MIDI for the MIDI
        // command and a wave in every other case.
        if (!z.Material.Name.empty() &&
            MaterialKind(z.Material.Name) != (z.Command == CMD_MIDI ? KIND_MIDI : KIND_WAVE))
          fail(at + "material " + z.Material.Name + " with command " + std::to_string(z.Command));
      }
    }
    for (const std::string* s : {&gSettings.Title, &gSettings.Creator, &gSettings.Comment})
      if (s->find_first_of("\"\r\n") != std::string::npos) fail("settings text " + *s);
    if (gSettings.NoPath != 0 && gSettings.NoPath != 1) fail("NoPath");
    for (const FilePath* p : {&gSettings.ZoneSound, &gSettings.OutOfZoneSound})
      if (!p->Name.empty() && MaterialKind(p->Name) != KIND_WAVE) fail("click sound " + p->Name);

    frmMain& w = *window;
    if (!w.isVisible()) fail("main window hidden");
    if (QApplication::activeModalWidget()) fail("a modal window stays open");
    if (w.cmbScene->count() != MAX_SCENE || w.cmbJump->count() != MAX_SCENE) fail("list sizes");
    // Bounded by both lists, so that a wrong size, already noted above, does not lead to reading
    // past the shorter one. Entry i belongs to scene i + 1.
    for (int i = 0; i < w.cmbScene->count() && i < w.cmbJump->count(); ++i) {
      QString text = SceneListText(i + 1);
      if (w.cmbScene->itemText(i) != text || w.cmbJump->itemText(i) != text)
        fail("list entry " + std::to_string(i) + ": " + w.cmbScene->itemText(i).toStdString());
    }
    if (w.cmbScene->currentIndex() != gCurScene - 1) fail("cmbScene does not show gCurScene");
    if (w.cmbZone->count() != 9 || w.cmbCommand->count() != 5) fail("zone or command list");
    QString title = U("ｖＥｍｏ");
    if (!gCurFile.Name.empty()) title += " (" + Display(gCurFile.Name) + ")";
    if (w.windowTitle() != title) fail("title " + w.windowTitle().toStdString());

    const Scene& scene = gScenes[gCurScene];
    bool picture = !scene.Picture.Name.empty();
    if (w.cmdDelete->isEnabled() != picture) fail("cmdDelete");
    if (Shown(w.fraCondition) != picture) fail("fraCondition");
    if (picture && w.lblPicture->text() != Display(FullPath(scene.Picture)))
      fail("lblPicture " + w.lblPicture->text().toStdString());
    frmPicture* pw = w.PictureWindow();
    // Without a picture the controls for conditions and commands must all be hidden. The function
    // returns here because the checks below expect a scene with a picture.
    if (!picture) {
      for (QWidget* c : {static_cast<QWidget*>(w.lblCondition), static_cast<QWidget*>(w.cmbZone),
                         static_cast<QWidget*>(w.cmdZone), static_cast<QWidget*>(w.hscTime),
                         static_cast<QWidget*>(w.lblSec), static_cast<QWidget*>(w.lblCommand),
                         static_cast<QWidget*>(w.cmbCommand), static_cast<QWidget*>(w.lblJump),
                         static_cast<QWidget*>(w.cmbJump), static_cast<QWidget*>(w.fraObject)})
        if (Shown(c)) fail(c->objectName().toStdString() + " shown without a picture");
      if (pw->isVisible()) fail("picture window shown without a picture");
      return out.str();
    }
    // Maps the slot to its radio button: entering is 0, the timer 2 and each other slot 1, the
    // click on a zone.
    int option = gCurZone == ZONE_ON_ENTRY ? 0 : gCurZone == ZONE_TIMER ? 2 : 1;
    if (!w.optCondition[option]->isChecked()) fail("condition does not show gCurZone");
    // The zone list has nine entries, so slots 1 to 9 stand at indexes 0 to 8. Slot 10 would need
    // index 9, so it must not become the current one.
    if (gCurZone == 10) fail("slot 10 has no entry");
    const Zone& slot = scene.Zones[gCurZone];
    bool commands = true;
    if (option == 1) {
      bool rect = slot.X1 < slot.X2;
      if (!Shown(w.cmbZone) || w.cmbZone->currentIndex() != gCurZone - 1) fail("cmbZone");
      if (!Shown(w.cmdZone) || w.cmdZone->text() != U(rect ? "ゾーンの削除" : "ゾーンの設定"))
        fail("cmdZone " + w.cmdZone->text().toStdString());
      // A click slot offers commands only once its zone has a rectangle. Entering and the timer
      // need none, so `commands` stays true for them.
      commands = rect;
    } else if (Shown(w.cmbZone) || Shown(w.cmdZone)) {
      fail("zone controls outside the click condition");
    }
    if (option == 2) {
      if (!Shown(w.hscTime) || w.hscTime->value() != slot.X1) fail("hscTime");
      // The label shows the slot's tenths as seconds: 25 is formatted as the number 2.5.
      QString sec = QString::fromStdString(NumberTextSingle(slot.X1 / 10.0f)) + " sec";
      if (w.lblSec->text() != sec) fail("lblSec " + w.lblSec->text().toStdString());
    } else if (Shown(w.hscTime)) {
      fail("hscTime outside the time condition");
    }
    if (Shown(w.cmbCommand) != commands || Shown(w.lblCommand) != commands)
      fail("cmbCommand shown");
    if (commands) {
      // The command's number is also its index in the list, unlike scenes and zones, which are one
      // higher than theirs.
      if (w.cmbCommand->currentIndex() != slot.Command) fail("cmbCommand shows another command");
      bool jump = slot.Command == CMD_JUMP;
      bool sound = slot.Command == CMD_MIDI || slot.Command == CMD_WAVE;
      if (Shown(w.cmbJump) != jump || Shown(w.lblJump) != jump) fail("cmbJump shown");
      if (jump && w.cmbJump->currentIndex() != slot.Jump - 1) fail("cmbJump shows another scene");
      if (Shown(w.fraObject) != sound) fail("fraObject shown");
      QString material =
          slot.Material.Name.empty() ? U(NO_FILE_TEXT) : Display(FullPath(slot.Material));
      if (sound && w.lblObject->text() != material)
        fail("lblObject " + w.lblObject->text().toStdString());
    } else if (Shown(w.cmbJump) || Shown(w.fraObject)) {
      fail("jump or material controls without the command list");
    }
    // The user may have closed the picture window, so its title and frame are checked only while
    // it is open.
    if (pw->isVisible()) {
      if (pw->windowTitle() != w.cmbScene->currentText()) fail("picture window title");
      // The frame belongs to a click zone with a real area. Its shape uses the model's units, so
      // X1 300 and X2 450 must show as Left 300 and Width 150, with no conversion.
      bool frame = option == 1 && slot.X1 < slot.X2 && slot.Y1 < slot.Y2;
      const Shape& f = pw->shpZone;
      if (f.Visible != frame) fail("picture window frame shown");
      if (frame && (f.Left != slot.X1 || f.Top != slot.Y1 || f.Width != slot.X2 - slot.X1 ||
                    f.Height != slot.Y2 - slot.Y1))
        fail("picture window frame elsewhere than the zone");
    }
    return out.str();
  }

  // Saves through the Save command, reads the file back into the globals and compares.
  std::string SavedFileReloads() {
    // Emptied first, so that a message from an earlier step is not taken for a failure of this
    // save.
    answering->last_told.clear();
    must_save = true;
    // Questions on the way, such as one about overwriting, must not stop this save, so they all
    // get Yes.
    answering->always_yes = true;
    window->cmdSave->click();
    must_save = false;
    answering->always_yes = false;
    if (gDirty || !answering->last_told.empty())
      return "the Save command did not save: " + answering->last_told;
    // Loading writes over the globals, so they are copied first. The returns before LoadProject
    // leave the globals as they are and need no restoring.
    Globals before = Globals::Take();
    std::string path;
    if (!NativePath(FullPath(gCurFile), &path)) return "no native name for the saved file";
    // Done before loading, while the text made from the globals still describes what was just
    // saved.
    if (ReadBytes(path) != ProjectText()) return "the file differs from the model: " + path;
    Report loaded = LoadProject();
    std::string problem;
    if (!loaded)
      problem = "the saved file does not load: " +
                (loaded.messages.empty() ? std::string() : loaded.messages[0].text);
    else if (gScenes != AsTheFileKeepsIt(before.scenes))
      problem = "the scenes come back changed";
    else if (gSettings != before.settings)
      problem = "the settings come back changed";
    // Runs after a failed load as well. The steps go on with the values from before the save
    // instead of the rounded ones from the file, so the copies kept for undo still match.
    before.Restore();
    ++reloads;
    return problem;
  }

  // Looks for leftovers whose names begin with the save prefix, directly in the project folder and
  // not in its subfolders. The path of the first one is reported.
  std::string Stray() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().rfind(".vemo-save-", 0) == 0)
        return "a temporary file outlives a save: " + entry.path().string();
    return {};
  }

  void Run(long steps, long seed) {
    // Seeded before anything draws from the generator, since one earlier draw would shift the
    // whole sequence. The prompts are in place before Start, so a message box during start-up is
    // answered too.
    rng.seed(static_cast<std::mt19937::result_type>(seed));
    MonkeyPrompts monkey_prompts(rng);
    gPreviousHandler = qInstallMessageHandler(QuietAboutRaise);
    answering = &monkey_prompts;
    std::printf(
        "monkey: seed %ld, %ld steps (replay: VEMO_MONKEY_SEED=%ld VEMO_MONKEY_STEPS=%ld)\n", seed,
        steps, seed, steps);
    Start();
    frmFolder::Instance()->dirFolder->setPath(QString::fromStdString(materials));
    frmSozai::ShowWindow();
    // The baseline is taken after start-up, so that nothing done there counts as a step of the
    // first action.
    recorded_at_checkpoint = StepsRecorded();
    checkpoint_model = Model::Take();
    std::vector<Action> actions = Actions();
    std::vector<int> weights;
    for (const Action& a : actions) weights.push_back(a.weight);
    std::discrete_distribution<int> choose(weights.begin(), weights.end());
    std::map<std::string, int> done;
    QElapsedTimer clock;
    clock.start();
    // Made only after start-up, which has its own time limit. Being a local, it is also stopped
    // and joined when a failed check leaves Run early.
    Watchdog watchdog(seed, std::chrono::seconds(60));
    long step = 1;
    // Names the failing step as the step count, so that the replay ends right at the failure.
    // `step` is captured by reference and therefore current when this is called.
    auto report = [&](const std::string& problem) {
      std::string trail;
      for (const std::string& line : recent) trail += "  " + line + "\n";
      return "step " + std::to_string(step) + ": " + problem + "\nlast actions:\n" + trail +
             "replay: VEMO_MONKEY_SEED=" + std::to_string(seed) +
             " VEMO_MONKEY_STEPS=" + std::to_string(step);
    };
    for (; step <= steps; ++step) {
      watchdog.Begin(step);
      const Action& action = actions[static_cast<std::size_t>(choose(rng))];
      // Checkpoint sees what the previous action recorded. An action that made too many steps is
      // therefore reported with the step after it, whereas a wrong undo is reported in its own
      // step.
      Checkpoint();
      Log(std::to_string(step) + " " + action.name);
      if (action.run()) ++done[action.name];
      // Lets queued events run before the checks, so that they see the windows after they have
      // caught up with the model.
      QCoreApplication::processEvents();
      // The checks run in turn and stop at the first problem. Saving and reloading is done only on
      // multiples of 500 and only if the others found nothing.
      std::string problem = undo_problem;
      if (problem.empty()) problem = Broken();
      if (problem.empty()) problem = Stray();
      if (problem.empty() && step % 500 == 0) problem = SavedFileReloads();
      watchdog.End();
      ASSERT_TRUE(problem.empty()) << report(problem);
    }
    // Covers the steps after the last multiple of 500: in a run of 1200 steps, those from 1001 on.
    std::string problem = SavedFileReloads();
    ASSERT_TRUE(problem.empty()) << report(problem);
    std::printf(
        "monkey: %ld steps in %.1f s, %d reloads compared, %d drags of a zone, %d undone or "
        "redone\n",
        steps, clock.elapsed() / 1000.0, reloads, zone_drags, undos);
    for (const auto& [name, count] : done) std::printf("  %-28s %d\n", name.c_str(), count);
    int messages = 0;
    for (const auto& [text, count] : monkey_prompts.seen) messages += count;
    std::printf("  messages answered: %d, %zu different\n", messages, monkey_prompts.seen.size());
    // The prompts are a local of this function, so the pointer is cleared before they go.
    answering = nullptr;
    qInstallMessageHandler(gPreviousHandler);
  }

  std::mt19937 rng;
  MonkeyPrompts* answering = nullptr;
  std::string materials, sub;
  std::vector<std::string> names;
  std::deque<std::string> recent;
  bool must_save = false;
  int reloads = 0;
  int zone_drags = 0;
  int undos = 0;
  // The model before each step that Undo (Redo) would take back (make again), oldest first.
  std::deque<Model> undo_models, redo_models;
  // The model as of the last Checkpoint, which becomes an undo copy if one step is recorded after
  // it.
  Model checkpoint_model;
  std::size_t recorded_at_checkpoint = 0;
  // Filled by Checkpoint and UndoOrRedo, which cannot fail the test themselves; Run reads it after
  // each action and stops if it is not empty.
  std::string undo_problem;
};

TEST_F(Monkey, RandomUserActionsKeepTheEditorAndTheModelSound) {
  Run(EnvNumber("VEMO_MONKEY_STEPS", 1000), EnvNumber("VEMO_MONKEY_SEED", 1));
}

}  // namespace
}  // namespace vemo::testing
