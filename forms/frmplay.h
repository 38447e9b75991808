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

#include "platform/sound.h"
#include "play/engine.h"

class QLabel;

namespace vemo {

class frmPlay : public QWidget {
  Q_OBJECT
 public:
  // Closes a play that runs and plays the scenario as it is now from scene `from`, which must
  // have a picture. The window belongs to `owner` and closes with it.
  static frmPlay* Play(int16_t from, QWidget* owner);
  // The play on the screen, or null.
  static frmPlay* Current();
  ~frmPlay() override;

  // Everything that happened since the play (re)started, in order.
  const std::vector<Happening>& Played() const { return played_; }
  int16_t SceneShown() const { return engine_.CurrentScene(); }
  bool ZonesShown() const { return zones_shown_; }

  // Notices over the picture: a sound that could not be played, the end, a loop.
  QLabel* lblNotice;

  // How long the notice of the end stays before the window closes.
  static constexpr int kEndNoticeMs = 1500;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  frmPlay(int16_t from, QWidget* owner);
  void Restart();
  // Brings the play's clock up to the real one: the timers due by now fire first.
  void CatchUp();
  void Apply(const std::vector<Happening>& happenings);
  void ShowScene(int16_t n);
  void PlaySoundOf(const Happening& h);
  void ArmTimer();
  void Notice(const QString& text, int ms);

  PlayEngine engine_;
  PlaySound sound_;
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
  std::set<std::string> told_;  // the sound faults already shown
};

}  // namespace vemo
