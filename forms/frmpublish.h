// Publishing from the editor: the folder chosen in the desktop's folder dialog, the work on a
// thread of its own behind a progress dialog that cancels it, and the page offered to the
// browser when it is written. Faults are the messages of vemoc publish.
#pragma once

#include <QProgressDialog>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <thread>

#include "publish/publish.h"

namespace vemo {

class frmPublish : public QProgressDialog {
  Q_OBJECT
 public:
  // Asks for the folder and starts publishing the scenario as it is in memory; returns at once.
  // While one publishing runs, another only brings its dialog to the front.
  static void Start(QWidget* parent);
  static frmPublish* Current();
  // Cancels the work and waits for its thread.
  ~frmPublish() override;

  // Tests answer the folder dialog (an empty text cancels it) and see the browser's start.
  static void SetFolderChooserForTesting(std::function<QString()> chooser);
  static void SetBrowserForTesting(std::function<bool(const QUrl&)> browser);

 private:
  frmPublish(QWidget* parent, PublishRequest request, QString shown_folder);
  void Finish(PublishReport report);

  std::atomic<bool> cancel_{false};
  QString shown_folder_;
  std::thread worker_;
};

}  // namespace vemo
