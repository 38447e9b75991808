// The test play window, started from the editor's menu keys and driven with the mouse and keys.
#include "forms/frmplay.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "edit/edit.h"
#include "forms/frmpictu.h"
#include "forms/frmsetti.h"
#include "platform/module.h"
#include "platform/soundmodule.h"
#include "platform/twips.h"
#include "play/trace.h"
#include "script/generator.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

// The editor's sound engine, from its module.
std::unique_ptr<SoundEngine> RealEngine() {
  std::string error;
  const SoundModule* module = OpenModule<SoundModule>(&error);
  EXPECT_NE(module, nullptr) << error;
  return module ? module->Create() : nullptr;
}

// The sound libraries, without an audio device.
class NoDevice : public SoundEngine {
 public:
  bool Open(std::string* why) override {
    *why = "none";
    return false;
  }
  std::string FontPath() override { return real_->FontPath(); }
  bool LoadFont(const std::string& path, std::string* why) override {
    return real_->LoadFont(path, why);
  }
  bool DecodeWave(std::string_view bytes, DecodedWave* out, std::string* why) override {
    return real_->DecodeWave(bytes, out, why);
  }
  void StartMusic(std::string_view) override {}
  void StartEffect(std::shared_ptr<const DecodedWave>) override {}
  void HaltAll() override {}
  void ThreadEnds() override { real_->ThreadEnds(); }
  long long LogLinesDropped() override { return 0; }

 private:
  std::unique_ptr<SoundEngine> real_ = RealEngine();
};

class TestPlay : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Never a real sound from a test; a named driver that does not exist is no device at all.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
    ASSERT_EQ(frmPlay::Current(), nullptr) << "the play closes with the editor";
  }
  void Picture(int n, const char* name) { gScenes[n].Picture = {dir.path(), name}; }
  // A key on the editor's main window, where the menus are; the play that runs after it.
  frmPlay* Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.get(), key, modifiers);
    return frmPlay::Current();
  }
  // What happened, without the times of the real clock.
  static std::string Trace(const frmPlay* play) {
    std::string out;
    for (const Happening& h : play->Played()) {
      std::string line = HappeningLine(h);
      out += line.substr(line.find(' ') + 1) + "\n";
    }
    return out;
  }
  // Closed: off the screen and no longer the play (its window is kept for the next one).
  static bool ClosesWithin(frmPlay* play, int ms) {
    QPointer<frmPlay> guard(play);
    return QTest::qWaitFor([&] { return !guard || (!guard->isVisible() && !frmPlay::Current()); },
                           ms);
  }
};

TEST_F(TestPlay, TheItemsFollowTheMaterialsAndSettingsItemsOfTheViewMenu) {
  QList<QAction*> items = window->mnView->actions();
  ASSERT_GE(items.size(), 5);  // the scene map's item follows them
  EXPECT_EQ(items[0], window->mnSozai);
  EXPECT_EQ(items[1], window->mnSetting);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), U("テスト再生(&P)"));
  EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(items[4]->text(), U("このシーンから再生"));
  EXPECT_EQ(items[4]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
}

TEST_F(TestPlay, F5PlaysACopyClicksAndTimersRunAndEscClosesLeavingTheModel) {
  Picture(1, "a.bmp");
  Picture(2, "b.bmp");
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 150, 150, 450, 375, 2};  // pixels 10 to 30, 10 to 25
  gScenes[2].Zones[ZONE_TIMER] = {CMD_JUMP, {}, 1, 0, 0, 0, 1};
  gSettings.ZoneSound = {dir.path(), "click.wav"};  // an empty file: cannot be played
  const SceneArray scenes = gScenes;
  const ScenarioSettings settings = gSettings;
  const bool dirty = gDirty, can_undo = CanUndo();

  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->isVisible());
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->size(), QSize(40, 30));
  // The play keeps the copy it took: the editor may change the scenario meanwhile.
  gScenes[2].Picture = {};

  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(30, 15));  // right edge: outside
  EXPECT_EQ(play->SceneShown(), 1);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(play->SceneShown(), 2);
  const std::string click = std::string("\"").append(dir.File("click.wav")).append("\"");
  EXPECT_EQ(Trace(play), "scene 1\nwave " + click + "\nscene 2\n");
  // The sound is read on the player's threads: its notice comes when it has been looked at.
  EXPECT_TRUE(QTest::qWaitFor([play] { return play->lblNotice->isVisible(); }, 5000));
  EXPECT_TRUE(play->lblNotice->text().contains("click.wav"))
      << play->lblNotice->text().toStdString();
  EXPECT_TRUE(play->lblNotice->text().contains(U("WAVEファイルではありません")))
      << play->lblNotice->text().toStdString();
  gScenes[2].Picture = scenes[2].Picture;

  // The timer of 0.1 s brings scene 1 back on the real clock.
  EXPECT_TRUE(QTest::qWaitFor([&] { return play->SceneShown() == 1; }, 3000));
  EXPECT_GE(play->Played().back().Time, 100);

  // Z draws the zones with their slot numbers over the picture; R starts again.
  auto yellow = [play] {
    QImage shown = play->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) count += shown.pixelColor(x, y) == Qt::yellow;
    return count;
  };
  play->lblNotice->hide();
  EXPECT_EQ(yellow(), 0);
  QTest::keyClick(play, Qt::Key_Z);
  EXPECT_TRUE(play->ZonesShown());
  EXPECT_GT(yellow(), 20);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(29, 24));
  EXPECT_EQ(play->SceneShown(), 2);
  QTest::keyClick(play, Qt::Key_R);
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->Played().size(), 1u);

  QTest::keyClick(play, Qt::Key_Escape);
  EXPECT_TRUE(ClosesWithin(play, 1000));
  EXPECT_EQ(gScenes, scenes);
  EXPECT_EQ(gSettings, settings);
  EXPECT_EQ(gDirty, dirty);
  EXPECT_EQ(CanUndo(), can_undo);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(TestPlay, ShiftF5PlaysFromTheSceneShownAndTheEndClosesWithANotice) {
  // The editor's player keeps its device for the run: a player of its own finds none.
  SoundPlayer sound([] { return std::make_unique<NoDevice>(); });
  frmPlay::UseSoundPlayer(&sound);
  struct Back {
    ~Back() { frmPlay::UseSoundPlayer(nullptr); }
  } back;
  Picture(1, "a.bmp");
  Picture(3, "b.bmp");
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "song.mid"}, 0, 0, 0, 0, 1};
  gScenes[1].Zones[1] = {CMD_WAVE, {dir.path(), "door.wav"}, 0, 0, 150, 150, 1};
  gScenes[1].Zones[2] = {CMD_END, {}, 0, 0, 150, 150, 1};
  gScenes[3].Zones[ZONE_ON_ENTRY] = {CMD_JUMP, {}, 0, 0, 0, 0, 3};
  window->RefreshSceneLists();

  Pick(window->cmbScene, 4);  // scene 5, without a picture
  EXPECT_EQ(Key(Qt::Key_F5, Qt::ShiftModifier), nullptr);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "シーン 5に画像がないため、再生できません。");
  EXPECT_EQ(prompts.messages[0].title, GENERATOR_TITLE);

  // A loop that never waits stops and says which scenes it repeats; the window stays.
  Pick(window->cmbScene, 2);
  frmPlay* play = Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->Played().back().Kind, HappeningKind::Loop);
  EXPECT_TRUE(play->lblNotice->text().startsWith(U("シーン 3を待たずに繰り返す")))
      << play->lblNotice->text().toStdString();
  QTest::qWait(50);
  EXPECT_TRUE(play->isVisible());

  // F5 replaces that play in the same window. Without an audio device it goes on silently and
  // says so once.
  frmPlay* looping = play;
  // The play's window is the editor's own, so only the active window says which has the keys.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  play = Key(Qt::Key_F5);
  ASSERT_EQ(play, looping);
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->Played().front().Scene, 1) << "a play of its own";
  EXPECT_TRUE(QTest::qWaitFor([play] { return play->lblNotice->isVisible(); }, 5000));
  EXPECT_TRUE(play->lblNotice->text().contains(U("音を出せない")))
      << play->lblNotice->text().toStdString();
  play->lblNotice->hide();
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(play->Played().back().Kind, HappeningKind::End);
  EXPECT_EQ(play->Played()[2].Kind, HappeningKind::Wave) << "the WAVE zone before the end";
  EXPECT_EQ(play->lblNotice->text(), U("シナリオが終了しました。"));
  EXPECT_TRUE(play->isVisible()) << "the notice of the end stays a moment";
  EXPECT_TRUE(ClosesWithin(play, frmPlay::kEndNoticeMs + 2000));
  EXPECT_EQ(prompts.messages.size(), 1u) << "no message box about sound";
}

TEST_F(TestPlay, AHeldF5StartsOnePlay) {
  Picture(1, "a.bmp");
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
    QPointer<frmPlay> play(Key(Qt::Key_F5, modifiers));
    ASSERT_NE(play, nullptr);
    // A new play would start with its zones hidden, in the same window.
    QTest::keyClick(play.data(), Qt::Key_Z);
    // The keyboard's repeats of the key held, to the play, which has the keyboard now.
    for (int i = 0; i < 3 && play; ++i)
      QTest::simulateEvent(play.data(), true, Qt::Key_F5, modifiers, {}, true);
    DeletePendingWindows();
    ASSERT_FALSE(play.isNull());
    EXPECT_TRUE(play->ZonesShown()) << "a repeat started the play again";
    EXPECT_EQ(frmPlay::Current(), play.data());
    play->close();
    DeletePendingWindows();
  }
}

// The window of a closed play is kept for the next one, which must start as in a new window.
TEST_F(TestPlay, TheNextPlayInTheKeptWindowStartsAfresh) {
  Picture(1, "a.bmp");
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_WAVE, {dir.path(), "gone.wav"}, 0, 0, 0, 0, 1};
  const QString gone = QString::fromStdString(SoundFaultText(SoundFault::NotFound));
  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return play->lblNotice->text().contains(gone); }, 5000));
  QTest::keyClick(play, Qt::Key_Z);
  ASSERT_TRUE(play->ZonesShown());
  QTest::keyClick(play, Qt::Key_Escape);
  ASSERT_TRUE(ClosesWithin(play, 1000));

  // A picture of another size for scene 1, taken by the next play.
  QImage bigger(60, 50, QImage::Format_RGB32);
  bigger.fill(Qt::darkRed);
  ASSERT_TRUE(bigger.save(QString::fromStdString(dir.File("c.bmp")), "BMP"));
  Picture(1, "c.bmp");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  frmPlay* next = Key(Qt::Key_F5);
  ASSERT_EQ(next, play);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->size(), QSize(60, 50));
  EXPECT_FALSE(next->ZonesShown());
  EXPECT_EQ(next->Played().size(), 2u);  // the scene and its sound
  // The sound's fault was told in the last play: this one tells it again (a play starts with
  // its notice hidden).
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return next->lblNotice->isVisible() && next->lblNotice->text().contains(gone); },
      5000));
  QTest::keyClick(next, Qt::Key_Escape);
  EXPECT_TRUE(ClosesWithin(next, 1000));

  // A window wider than the screen is not kept, nor its backing store; the next play has its own.
  const int wide = next->screen()->size().width() + 10;
  QImage huge(wide, 20, QImage::Format_RGB32);
  huge.fill(Qt::darkBlue);
  ASSERT_TRUE(huge.save(QString::fromStdString(dir.File("wide.bmp")), "BMP"));
  Picture(1, "wide.bmp");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  QPointer<frmPlay> large = Key(Qt::Key_F5);
  ASSERT_EQ(large.data(), next);
  EXPECT_EQ(large->width(), wide);
  QTest::keyClick(large, Qt::Key_Escape);
  DeletePendingWindows();
  EXPECT_TRUE(large.isNull());
  Picture(1, "a.bmp");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  frmPlay* fresh = Key(Qt::Key_F5);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->size(), QSize(40, 30));
  fresh->close();
}

TEST_F(TestPlay, ManyClicksAtOneInstantAreNoLoop) {
  // Two scenes whose zones jump to each other: a loop only if clicks counted as entries.
  Picture(1, "a.bmp");
  Picture(2, "b.bmp");
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 150, 150, 2};
  gScenes[2].Zones[1] = {CMD_JUMP, {}, 0, 0, 150, 150, 1};
  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  for (int i = 0; i < 1200; ++i) QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->Played().size(), 1201u);
  for (const Happening& h : play->Played()) ASSERT_EQ(h.Kind, HappeningKind::Scene);
  EXPECT_FALSE(play->lblNotice->isVisible());
}

// The keys of the page: Tab frames the zones a click can reach, in slot order and round again;
// Enter and Space click the middle pixel of the part inside the picture.
TEST_F(TestPlay, TabFramesTheZonesAClickCanReachAndEnterOrSpaceClickThem) {
  Picture(1, "a.bmp");  // 40 x 30
  Picture(2, "b.bmp");
  // Zone 2 is the one pixel (34, 24): the middle of zone 6's part inside the picture, which
  // its whole rectangle's middle (40, 30) is not; a click there says so before zone 6 jumps.
  gScenes[1].Zones[1] = {CMD_WAVE, {dir.path(), "door.wav"}, 150, 75, 450, 300, 1};
  gScenes[1].Zones[2] = {CMD_WAVE, {dir.path(), "click.wav"}, 510, 360, 525, 375, 1};
  gScenes[1].Zones[3] = {CMD_JUMP, {}, 150, 150, 150, 300, 2};  // empty
  gScenes[1].Zones[4] = {CMD_JUMP, {}, 750, 0, 900, 150, 2};    // right of the picture
  gScenes[1].Zones[5] = {CMD_NONE, {}, 0, 0, 600, 450, 2};      // does nothing: no zone
  gScenes[1].Zones[6] = {CMD_JUMP, {}, 450, 300, 750, 600, 2};  // 30..39 x 20..29 shown
  gScenes[2].Zones[1] = {CMD_END, {}, 0, 0, 600, 450, 1};
  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->FocusedZone(), 0);
  QTest::keyClick(play, Qt::Key_Return);
  EXPECT_EQ(play->Played().size(), 1u) << "no frame, no click";

  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int16_t framed;
  };
  const Step steps[] = {{Qt::Key_Tab, {}, 1},     {Qt::Key_Tab, {}, 2},
                        {Qt::Key_Tab, {}, 6},     {Qt::Key_Tab, {}, 1},
                        {Qt::Key_Backtab, {}, 6}, {Qt::Key_Tab, Qt::ShiftModifier, 2},
                        {Qt::Key_Tab, {}, 6},     {Qt::Key_Tab, Qt::ShiftModifier, 2},
                        {Qt::Key_Backtab, {}, 1}};
  for (const Step& step : steps) {
    QTest::keyClick(play, step.key, step.modifiers);
    EXPECT_EQ(play->FocusedZone(), step.framed) << step.key << " " << step.modifiers;
  }

  // Zone 1 spans 10..29 x 5..19: yellow inside black, on the picture's green.
  const QColor yellow(0xff, 0xd4, 0x00);
  QImage shown = play->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 5), yellow);
  EXPECT_EQ(shown.pixelColor(29, 19), yellow);
  EXPECT_EQ(shown.pixelColor(12, 12), yellow);
  EXPECT_EQ(shown.pixelColor(9, 4), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(13, 12), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(20, 12), QColor(Qt::darkGreen));

  // Space clicks zone 1, which stays; a key held down clicks once.
  QTest::keyClick(play, Qt::Key_Space);
  const std::string door = "wave \"" + dir.File("door.wav") + "\"\n";
  EXPECT_EQ(Trace(play), "scene 1\n" + door);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(play, &repeat);
  EXPECT_EQ(play->Played().size(), 2u);
  EXPECT_EQ(play->FocusedZone(), 1);

  // Enter on zone 6 clicks (34, 24), in zone 2 too, then jumps; the new scene has no frame.
  QTest::keyClick(play, Qt::Key_Backtab);
  QTest::keyClick(play, Qt::Key_Enter);
  EXPECT_EQ(Trace(play), "scene 1\n" + door + "wave \"" + dir.File("click.wav") + "\"\nscene 2\n");
  EXPECT_EQ(play->FocusedZone(), 0);
  QTest::keyClick(play, Qt::Key_Tab);
  EXPECT_EQ(play->FocusedZone(), 1);
  QTest::keyClick(play, Qt::Key_Return);
  EXPECT_EQ(play->Played().back().Kind, HappeningKind::End);
  EXPECT_EQ(play->FocusedZone(), 0) << "an ended play has no zones";
  QTest::keyClick(play, Qt::Key_Tab);
  EXPECT_EQ(play->FocusedZone(), 0);

  // R starts again without a frame; the keys the play had still work.
  QTest::keyClick(play, Qt::Key_R);
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_EQ(play->FocusedZone(), 0);
  QTest::keyClick(play, Qt::Key_Tab);
  QTest::keyClick(play, Qt::Key_Z);
  EXPECT_TRUE(play->ZonesShown());
  EXPECT_EQ(play->FocusedZone(), 1);
  QTest::keyClick(play, Qt::Key_Escape);
  EXPECT_TRUE(ClosesWithin(play, 1000));
}

TEST_F(TestPlay, WithoutAPictureInSceneOneF5SaysThePlayNeedsIt) {
  EXPECT_EQ(Key(Qt::Key_F5), nullptr);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, PlayEngine::CannotStartText(1));
  EXPECT_EQ(prompts.messages[0].text.find("Miral"), std::string::npos);
}

TEST_F(TestPlay, ThePlayStandsWhereThePictureWindowIs) {
  Picture(1, "a.bmp");
  window->RefreshSceneLists();
  Pick(window->cmbScene, 0);
  frmPicture* picture = window->PictureWindow();
  picture->show();
  MoveFrame(picture, QPoint(350, 90));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return picture->frameGeometry().topLeft() == QPoint(350, 90); }));
  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return play->frameGeometry().topLeft() == QPoint(350, 90); }))
      << play->frameGeometry().x() << "," << play->frameGeometry().y();
  // Without the picture window: where it would stand.
  play->close();
  picture->close();
  DeletePendingWindows();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  const QPoint beside =
      window->frameGeometry().topLeft() + QPoint(window->frameGeometry().width(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return play->frameGeometry().topLeft() == beside; }));
  play->close();
}

// A player of the test's own, whose loads it can hold back.
class HeldPlay : public TestPlay {
 protected:
  void SetUp() override {
    TestPlay::SetUp();
    frmPlay::UseSoundPlayer(&sound);
  }
  void TearDown() override {
    sound.HoldLoads(false);
    frmPlay::UseSoundPlayer(nullptr);
    TestPlay::TearDown();
  }
  SoundPlayer sound{RealEngine};
};

TEST_F(HeldPlay, APlayRunsAndEscClosesWhileItsSoundIsStillLoading) {
  std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/theme.mid", dir.File("theme.mid"));
  Picture(1, "a.bmp");
  Picture(2, "b.bmp");
  gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "theme.mid"}, 0, 0, 0, 0, 1};
  gScenes[1].Zones[1] = {CMD_JUMP, {}, 0, 0, 150, 150, 2};
  sound.HoldLoads(true);
  frmPlay* play = Key(Qt::Key_F5);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->SceneShown(), 1);
  QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(play->SceneShown(), 2);
  QTest::keyClick(play, Qt::Key_Escape);
  EXPECT_TRUE(ClosesWithin(play, 1000));
  EXPECT_EQ(sound.FontLoads(), 0) << "still held";
  sound.HoldLoads(false);
  EXPECT_TRUE(sound.WaitIdle(20000));
  EXPECT_EQ(sound.FileLoads(), 0) << "the load of a closed play is dropped";
}

// The editor as it starts, with a player of the test's own from the start, so that the load the
// editor asks for once it is left alone comes to that player and is counted.
class IdlePreload : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frmPlay::UseSoundPlayer(&sound);
    clock.start();
    Start();
    std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/theme.mid", dir.File("theme.mid"));
    gScenes[1].Picture = {dir.path(), "a.bmp"};
    gScenes[1].Zones[ZONE_ON_ENTRY] = {CMD_MIDI, {dir.path(), "theme.mid"}, 0, 0, 0, 0, 1};
  }
  void TearDown() override {
    frmPlay::UseSoundPlayer(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    MainWindowTest::TearDown();
  }
  SoundPlayer sound{RealEngine};
  QElapsedTimer clock;  // from before the start
};

TEST_F(IdlePreload, InputWithinTheSecondPostponesTheLoadUntilASecondWithout) {
  // Keys and mouse moves, each well within a second of the one before, for longer than the
  // second after the start: nothing is loaded meanwhile.
  QWindow* main_window = window->windowHandle();
  ASSERT_NE(main_window, nullptr);
  QElapsedTimer since_input;
  for (int i = 0; clock.elapsed() < 1800; ++i) {
    if (i % 2)
      QTest::mouseMove(main_window, QPoint(20 + i % 7, 20));
    else
      QTest::keyClick(window.get(), Qt::Key_Shift);
    since_input.start();
    QTest::qWait(150);
  }
  EXPECT_TRUE(sound.WaitIdle(5000));
  EXPECT_EQ(sound.FontLoads(), 0) << "loaded while the author works";
  // Left alone, the editor loads the sound libraries and, for the scenario's MIDI, the font.
  ASSERT_TRUE(QTest::qWaitFor([this] { return sound.FontLoads() == 1; }, 20000));
  EXPECT_GE(since_input.elapsed(), 900);
  EXPECT_TRUE(sound.WaitIdle(5000));
  EXPECT_EQ(sound.FileLoads(), 0) << "only the libraries and the font, no file of the scenario";
}

TEST_F(IdlePreload, AnF5BeforeTheIdleSecondLoadsItsOwnSoundAndNothingIsLoadedTwice) {
  QTest::keyClick(window.get(), Qt::Key_F5);
  QPointer<frmPlay> play(frmPlay::Current());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->SceneShown(), 1);
  EXPECT_LT(clock.elapsed(), 1000) << "too slow a start-up to play before the second";
  EXPECT_TRUE(sound.WaitIdle(20000));
  EXPECT_EQ(sound.FontLoads(), 1);
  EXPECT_EQ(sound.FileLoads(), 1) << "the play's MIDI";
  EXPECT_TRUE(play->isVisible());
  QTest::keyClick(play.data(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return !frmPlay::Current(); }, 1000));
  // The second left alone comes after the play: what it would load is there already.
  QTest::qWait(1500);
  EXPECT_TRUE(sound.WaitIdle(5000));
  EXPECT_EQ(sound.FontLoads(), 1);
  EXPECT_EQ(sound.FileLoads(), 1);
}

// Sounds no real scenario holds: the play answers, says why, and Esc gives the editor back.
TEST_F(TestPlay, HostileSoundsAreNoticesAndTheEditorAnswersAfterEsc) {
  std::string dense;
  for (int i = 0; i < 100000; ++i) dense += std::string("\x00\x90\x40\x40\x00\x80\x40\x00", 8);
  dense += std::string("\x00\xFF\x2F\x00", 4);
  const auto n = static_cast<uint32_t>(dense.size());
  WriteBytes(dir.File("dense.mid"), std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18) +
                                        char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) +
                                        dense);
  WriteBytes(dir.File("bomb.wav"), std::string("MThd\0\0\0\x06\0\0\0\x01\0\x01MTrk\0\0\0\x16"
                                               "\0\xFF\x51\x03\xFF\xFF\xFF\0\x90\x40\x40\xFF"
                                               "\xFF\xFF\x7F\x80\x40\0\0\xFF\x2F\0",
                                               44));
  ASSERT_EQ(::mkfifo(dir.File("fifo.mid").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("z.mid"));
  std::filesystem::create_symlink("/dev/urandom", dir.File("random.wav"));
  std::filesystem::resize_file(
      [&] {
        WriteBytes(dir.File("huge.mid"), "MThd");
        return dir.File("huge.mid");
      }(),
      4LL << 30);
  struct Case {
    int16_t command;
    const char* file;
    SoundFault fault;
  } cases[] = {
      {CMD_WAVE, "bomb.wav", SoundFault::NotWave},
      {CMD_MIDI, "dense.mid", SoundFault::TooDense},
      {CMD_MIDI, "fifo.mid", SoundFault::NotRegular},
      {CMD_MIDI, "z.mid", SoundFault::NotRegular},
      {CMD_WAVE, "random.wav", SoundFault::NotRegular},
      {CMD_MIDI, "huge.mid", SoundFault::TooLarge},
      {CMD_WAVE, "gone.wav", SoundFault::NotFound},
  };
  Picture(1, "a.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gScenes[1].Zones[ZONE_ON_ENTRY] = {c.command, {dir.path(), c.file}, 0, 0, 0, 0, 1};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    frmPlay* play = Key(Qt::Key_F5);
    ASSERT_NE(play, nullptr);
    const QString reason = QString::fromStdString(SoundFaultText(c.fault));
    EXPECT_TRUE(QTest::qWaitFor([&] { return play->lblNotice->text().contains(reason); }, 5000))
        << play->lblNotice->text().toStdString();
    EXPECT_TRUE(play->lblNotice->text().contains(c.file));
    QTest::keyClick(play, Qt::Key_Escape);
    EXPECT_TRUE(ClosesWithin(play, 2000));
    window->mnSetting->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return frmSetting::Current() && frmSetting::Current()->isVisible(); }, 2000));
    if (frmSetting::Current()) frmSetting::Current()->hide();
  }
}

}  // namespace
}  // namespace vemo::testing
