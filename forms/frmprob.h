// The list of problems: what vemoc check finds, one line each, kept up to date with every edit;
// a double click on a line shows its scene and slot in the main window.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "problems/problems.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vemo {

class frmProblems : public QWidget {
  Q_OBJECT
 public:
  // Shows the window, creating it at the first show and again after its close box destroyed it.
  static frmProblems* ShowWindow();
  // The window while it exists, else nullptr.
  static frmProblems* Current();

  frmProblems();
  ~frmProblems() override;

  // Lists the problems of the model as it is now, with the files as last looked at; the files not
  // looked at yet are looked at on a worker, and the list follows when they have been.
  void Refresh();
  // Some file named in the model has not been looked at yet, or a worker is looking at files.
  bool ProbesPending() const { return !asked_.empty() || probing_; }
  const std::vector<Problem>& Problems() const { return problems_; }

  QListWidget* lstProblems;
  QLabel* lblNone;  // shown in the list's place when there is nothing to list

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  FileState Probe(const std::string& cp932_path);
  // Lists the problems again, looking at every file named anew.
  void Recheck();
  void StartProbes();
  void ProbesDone(std::shared_ptr<const std::vector<std::pair<std::string, FileState>>> found);
  void ShowProblem(QListWidgetItem* item);

  std::vector<Problem> problems_;
  std::unordered_map<std::string, FileState> files_;
  std::unordered_set<std::string> asked_;  // not looked at yet, and no worker has them
  bool probing_ = false;
  bool recheck_ = false;
  std::unordered_set<std::string> seen_;  // named in the model, during a recheck
  bool shown_once_ = false;
  int listener_ = 0;
};

}  // namespace vemo
