// Publishing from the editor: the form chosen (a folder, one HTML file or a zip), then the folder
// in a folder dialog (a new one typed in is made by publishing) or the file in a file dialog, the
// work on a thread of its own behind a progress dialog that cancels it, and
// the page offered to the browser when it is written. Faults are the messages of vemoc publish.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "publish/publish.h"
#include "workers/worker.h"

namespace vemo {

// The folder dialog of publishing: it takes an existing folder, or the name of a new one typed
// in beside the existing ones, which the dialog of existing folders would refuse.
class PublishFolderDialog : public QFileDialog {
  Q_OBJECT
 public:
  PublishFolderDialog(QWidget* parent, const QString& start);
  // The folder chosen, absolute and clean; empty when the dialog was cancelled.
  QString Chosen() const;

 protected:
  void accept() override;

 private:
  QString typed_;  // a new folder's path, accepted as it is
};

// The choice of the page's form, asked before the folder or the file, and whether its
// pictures and long sounds may lose some of their quality (chkLossy).
class PublishFormDialog : public QDialog {
  Q_OBJECT
 public:
  PublishFormDialog(QWidget* parent, PublishForm start, bool lossy = false);
  PublishForm Chosen() const;
  bool Lossy() const;
};

class frmPublish : public QProgressDialog {
  Q_OBJECT
 public:
  // Asks for the folder and starts publishing the scenario as it is in memory; returns at once.
  // While one publishing runs, another only brings its dialog to the front.
  static void Start(QWidget* parent);
  static frmPublish* Current();
  // Cancels the work and waits for its thread.
  ~frmPublish() override;

  // Tests answer the folder or file dialog (an empty text cancels it), or run the real dialog
  // instead of its modal loop, returning its result. Tests that answer only the folder or file
  // take the form the form dialog starts with.
  static void SetFolderChooserForTesting(std::function<QString()> chooser);
  static void SetFolderDialogRunnerForTesting(std::function<int(PublishFolderDialog*)> runner);
  static void SetFileDialogRunnerForTesting(std::function<int(QFileDialog*)> runner);
  // Runs the form dialog instead of its modal loop; also forgets the form and the lossy choice
  // made last.
  static void SetFormDialogRunnerForTesting(std::function<int(PublishFormDialog*)> runner);
  // The program that opens the page in the browser, with its first arguments; the page's path
  // follows them. Empty: the desktop's (xdg-open).
  static void SetBrowserForTesting(QStringList command);
  // How long after its start the browser's opener may fail and be said to have failed; later it
  // is the browser's own end.
  static constexpr int kBrowserStartMs = 10000;

 private:
  frmPublish(QWidget* parent, PublishRequest request, QString shown_out);
  void Finish(PublishReport report);

  std::atomic<bool> cancel_{false};
  PublishForm form_;
  QString shown_out_;  // the folder, or the file
  Worker worker_{"vemo-publish"};
};

}  // namespace vemo
