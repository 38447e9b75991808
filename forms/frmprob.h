// The list of problems: what vemoc check finds, one line each, its slots named as the main window
// names them, kept up to date with every edit; a double click on a line shows its scene and slot
// in the main window.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "edit/edit.h"
#include "model/scenario.h"
#include "problems/problems.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vemo {

class Worker;

// The model as a worker checks it: each scene shared on its own, so that an edit of one scene
// copies that scene alone on the user-interface thread.
struct ModelCopy {
  std::array<std::shared_ptr<const Scene>, MAX_SCENE + 1> Scenes;  // element 0 is never used
  std::shared_ptr<const ScenarioSettings> Settings;

  // What change may have touched is copied at the next Update.
  void Mark(const ModelChange& change);
  void MarkAll();
  // Copies what was marked.
  void Update();

 private:
  std::bitset<MAX_SCENE + 1> stale_ = std::bitset<MAX_SCENE + 1>().set();
  bool stale_settings_ = true;
};

class frmProblems : public QWidget {
  Q_OBJECT
 public:
  // Shows the window, creating it at the first show and again after its close box destroyed it.
  static frmProblems* ShowWindow();
  // The window while it exists, else nullptr.
  static frmProblems* Current();

  frmProblems();
  ~frmProblems() override;

  // Checks the model as it is now, read anew, with the files as last looked at. The check runs
  // on a worker; the lines shown stay until its result arrives. The files not looked at yet are
  // looked at on another worker, and the list follows when they have been.
  void Refresh();
  // A check is asked for or running, some file named in the model has not been looked at yet,
  // or a worker is looking at files: the lines may still change.
  bool Pending() const;
  const std::vector<Problem>& Problems() const { return *problems_; }

  // Test seam: the worker that checks the model, shared by every window of the run.
  static Worker& CheckerForTesting();

  QListWidget* lstProblems;
  QLabel* lblNone;  // shown in the list's place when there is nothing to list

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  using FileMap = std::unordered_map<std::string, FileState>;
  struct Checked;

  // Asks for a check of the model as copied now; edits coalesce into one check.
  void Check();
  void CheckSoon();
  void ShowChecked(std::uint64_t number, const std::shared_ptr<Checked>& result);
  // Lists the problems again, looking at every file named anew.
  void Recheck();
  void StartProbes();
  void ProbesDone(std::shared_ptr<const std::vector<std::pair<std::string, FileState>>> found);
  void ShowProblem(QListWidgetItem* item);

  ModelCopy model_;
  using Lines = std::vector<Problem>;
  std::shared_ptr<const Lines> problems_ = std::make_shared<const Lines>();  // shown
  std::shared_ptr<const FileMap> files_ = std::make_shared<const FileMap>();
  std::unordered_set<std::string> asked_;  // not looked at yet, and no worker has them
  bool probing_ = false;
  bool recheck_ = false;             // the next check asks for every file named
  QTimer check_timer_;               // runs while an edit is still to be read
  std::uint64_t asked_for_ = 0;      // the newest check asked for
  std::uint64_t recheck_asked_ = 0;  // the newest recheck asked for
  std::uint64_t shown_ = 0;          // the check whose lines are shown
  bool shown_once_ = false;
  int listener_ = 0;
};

}  // namespace vemo
