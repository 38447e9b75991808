// Drive, directory and file lists: the three lists of a classic folder browser.
#pragma once

#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFileSystemWatcher;

namespace vemo {

// A drop-down list of the drives. driveChanged comes only from the user's choice.
class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);

  QString drive() const;
  // Selects the drive holding path (adds it when the list does not have it).
  void setDrive(const QString& path);
  // Replaces the offered drives, for tests that need a drive that cannot be read.
  void setDrives(const QStringList& roots);

 signals:
  void driveChanged(const QString& drive);
};

// The folders from the root down to the open folder, then the subfolders of the open folder.
// A double click or Enter opens a folder; a single click or an arrow key only highlights it.
class DirList : public QListWidget {
  Q_OBJECT
 public:
  explicit DirList(QWidget* parent = nullptr);

  // The open folder: a full path without a trailing separator, except for a root.
  const QString& path() const { return path_; }
  // Opens a folder and reports pathChanged when it differs from the open one. False with the
  // system's reason when the folder cannot be read; the list stays as it was then.
  bool setPath(const QString& path, QString* error = nullptr);
  // The folder of list entry i.
  QString folderAt(int i) const;
  // Entries 0 to chainLength() - 1 lead from the root to the open folder; the rest are its
  // subfolders.
  int chainLength() const { return static_cast<int>(chain_.size()); }
  // The files of the open folder, read together with its subfolders, so that a file list beside
  // need not read the folder again.
  const QStringList& files() const { return files_; }

  // Opens a folder as the user does: it is read and sorted on a worker, and the list shows what
  // it showed until the folder arrives (then as setPath). failed(reason) instead when it cannot
  // be read. A later opening, by either way, replaces one that has not arrived.
  void openInBackground(const QString& path, std::function<void(const QString&)> failed);
  // Whether the user's openings (a double click, Enter, a drive) read the folder on a worker.
  void setReadsInBackground(bool on) { background_ = on; }
  bool readsInBackground() const { return background_; }
  // A folder opened in the background has not arrived yet.
  bool reading() const { return reading_; }
  // For tests: no folder is being read for any list (what was read may still be on its way).
  static bool ReadersIdle();
  // Forgets an opening that has not arrived: the list stays as it is.
  void cancelReading() {
    ++request_;
    reading_ = false;
  }
  ~DirList() override;

 signals:
  void pathChanged(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Listing;
  // What a worker reaches the list through: nothing once the list is gone.
  struct Link {
    std::mutex mutex;
    DirList* list = nullptr;
  };
  void Open(QListWidgetItem* item);
  void Show(const QString& folder, QStringList subfolders, QStringList files);
  void Arrived(int request, const QString& folder, const std::shared_ptr<Listing>& listing,
               const std::function<void(const QString&)>& failed);

  QString path_;
  QStringList chain_;
  QStringList files_;
  std::vector<int> widest_rows_;
  bool background_ = false;
  bool reading_ = false;
  int request_ = 0;
  std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

// The files of one folder whose names match one of the patterns, in ascending order of name.
// A view on a list of names rather than a widget of items: a folder of 50,000 files is shown
// without an object per file.
class FileList : public QListView {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);

  // Patterns separated by ";", such as "*.bmp;*.mid"; matched without regard to case.
  void setPattern(const QString& patterns);
  const QString& pattern() const { return pattern_; }
  // Reads the folder again, also when it is the one already shown.
  bool setPath(const QString& path, QString* error = nullptr);
  // Shows the files of path from a listing already read (sorted as ReadFolder sorts).
  void setListing(const QString& path, const QStringList& files);
  // The same from a listing already matched against the pattern.
  void setEntries(const QString& path, const QStringList& matching);
  const QString& path() const { return path_; }
  // Bare file names, in the case the file system gives them.
  int count() const { return static_cast<int>(entries_.size()); }
  QString entry(int i) const { return entries_.value(i); }
  const QStringList& entries() const { return entries_; }
  // Where entry i is drawn, in the viewport's coordinates.
  QRect entryRect(int i) const;
  // Makes entry i the current one, as the keys would.
  void setCurrentRow(int i);

 signals:
  // Only from the user's mouse.
  void entryClicked(const QString& name);
  void entryDoubleClicked(const QString& name);
  // The current entry moved (by the keys, a click, or a refill); not sent for no entry.
  void currentEntryChanged(const QString& name);

 private:
  bool Fill(QString* error);
  void Show(const QStringList& files);

  QStringListModel* model_;
  QStringList entries_;
  std::vector<int> widest_rows_;
  QString path_;
  QString pattern_ = "*.*";
};

// The names of files (as ReadFolder sorts them) that match one of the patterns, in their order.
QStringList MatchingFiles(const QStringList& files, const QString& pattern);

// One folder read again on a worker whenever it changes: a file made, removed or renamed in it,
// a file of watchFiles written in place, or refresh(). Changes close together give one read; a
// change during a read gives one more. listed() comes on this object's thread.
class FolderWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 100;
  explicit FolderWatch(QObject* parent = nullptr);
  ~FolderWatch() override;

  // Watches folder from now on, and forgets any read of the one before; reads nothing yet.
  void setFolder(const QString& folder, const QString& pattern);
  const QString& folder() const { return folder_; }
  // The files of the folder whose rewrites count too (a directory hears only of names).
  void watchFiles(const QStringList& names);
  // Reads the folder again soon.
  void refresh();
  // A read is asked for or on its way.
  bool busy() const { return reading_ || delay_->isActive(); }
  // The matching files of the last read.
  const QStringList& files() const { return files_; }

 signals:
  void listed(const QString& folder, const QStringList& files);

 private:
  struct Link {
    std::mutex mutex;
    FolderWatch* watch = nullptr;
  };
  void Read();
  void Arrived(int request, bool read, const QStringList& files);

  QFileSystemWatcher* watcher_;
  QTimer* delay_;
  QString folder_, pattern_;
  QStringList files_;
  bool reading_ = false;
  bool again_ = false;
  int request_ = 0;
  std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

// Whether name matches a pattern of "*" (any run of characters), "?" (one character) and plain
// characters, without regard to case.
bool WildcardMatch(QStringView pattern, QStringView name);

// What a chosen drive does to the directory list below it: open the drive's current folder, or,
// when it cannot be read, keep the lists where they were, set the drive list back and say why.
void OpenChosenDrive(DriveList* drives, DirList* folders, const QString& drive);

}  // namespace vemo
