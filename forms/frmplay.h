// The test play: the scenario played in a window as its script would play it, with its sounds,
// on a copy taken when the play starts, so that the editor stays usable beside it.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "play/engine.h"
#include "sound/sound.h"

class QLabel;
class QPainter;

namespace vemo {

class frmPlay : public QWidget {
  Q_OBJECT
 public:
  // Closes a play that runs and plays the scenario as it is now from scene `from`, which must
  // have a picture. The window belongs to `owner` and closes with it; its frame stands at `at`.
  // A closed play's window is hidden, and the next play of the same owner shows it again.
  static frmPlay* Play(int16_t from, QWidget* owner, QPoint at = {});
  // The play on the screen, or null.
  static frmPlay* Current();
  // Starts the threads of the editor's sound player, which then wait for the first sound, so that
  // no play waits for them to start. Opens no sound library.
  static void StartSoundPlayer();
  // Opens the sound libraries, and loads the sound font when the scenario has a MIDI, on the
  // player's loader thread at a low priority, so that the first play does not wait for them.
  static void PreloadSound();
  // The player the plays use from now on (tests); at the first sound, the editor's.
  static void UseSoundPlayer(SoundPlayer* player);
  ~frmPlay() override;

  // Everything that happened since the play (re)started, in order.
  const std::vector<Happening>& Played() const { return played_; }
  int16_t SceneShown() const { return engine_.CurrentScene(); }
  bool ZonesShown() const { return zones_shown_; }
  // The click zone that Tab framed (its slot), or 0 for none.
  int16_t FocusedZone() const { return focused_; }
  // A sound asked for has started or failed: the player tells it on the user-interface thread.
  void SoundDone(const SoundOutcome& outcome);

  // Notices over the picture: a sound that could not be played, the end, a loop.
  QLabel* lblNotice;

  // How long the notice of the end stays before the window closes.
  static constexpr int kEndNoticeMs = 1500;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab move the frame over the zones instead of the focus over the children.
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  frmPlay(int16_t from, QWidget* owner);
  // A new play in this window: the scenario as it is now, from scene `from`.
  void Begin(int16_t from);
  // Tells the editor's coverage what the engine's play reaches.
  void FollowReaches();
  void Restart();
  // Brings the play's clock up to the real one: the timers due by now fire first.
  void CatchUp();
  void Apply(const std::vector<Happening>& happenings);
  void ShowScene(int16_t n);
  void PlaySoundOf(const Happening& h);
  void StopSound();
  void SoundFailed(const std::string& cp932_path, const QString& why);
  void ArmTimer();
  void Notice(const QString& text, int ms);
  // A zone that a click can reach: its part inside the picture, and the pixel a key clicks.
  struct KeyStop {
    int16_t Slot = 0;
    QRect Visible;
    QPoint Pixel;
  };
  // The stops of the scene shown, in slot order; none once the play has stopped.
  std::vector<KeyStop> KeyStops() const;
  void ClickFocused();
  void PaintZones(QPainter* painter, const SceneDescription& scene);

  PlayEngine engine_;
  SceneArray played_scenes_;  // the copy the engine plays
  uint64_t session_ = 0;      // of the player's outcomes for this play; 0 before the first sound
  std::map<std::string, std::string> asked_;  // the CP932 path of each native path played
  int16_t from_;
  QElapsedTimer clock_;
  QTimer timer_;         // the scene's timer, on the real clock
  QTimer notice_timer_;  // hides the notice
  QTimer end_timer_;     // closes the window after the end
  std::vector<Happening> played_;
  std::map<int16_t, QImage> pictures_;  // decoded once per play; null when unreadable
  QImage picture_;
  QString unreadable_;
  bool zones_shown_ = false;
  int16_t focused_ = 0;         // the slot framed by Tab; every scene shown starts without one
  std::set<std::string> told_;  // the sound faults already shown
  bool told_no_device_ = false;
};

}  // namespace vemo
