#include "platform/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "base/prompts.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/texts.h"
#include "workers/worker.h"

namespace vemo {

namespace {

constexpr int kIndentPixels = 10;

// One row size serves every row of a list (the view measures no name), yet it must be as wide as
// the widest entry, so that a long name scrolls into view rather than being cut off. Only the
// entries longest in characters are measured.
class WideRowsDelegate : public QStyledItemDelegate {
 public:
  WideRowsDelegate(QObject* parent, const std::vector<int>* rows)
      : QStyledItemDelegate(parent), rows_(rows) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int own = Width(option, index);
    int widest = own;
    for (int row : *rows_) widest = std::max(widest, Width(option, index.model()->index(row, 0)));
    return size + QSize(Depth(index) * kIndentPixels + widest - own, 0);
  }

 protected:
  virtual int Depth(const QModelIndex&) const { return 0; }

 private:
  int Width(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return option.fontMetrics.horizontalAdvance(index.data().toString()) +
           Depth(index) * kIndentPixels;
  }
  const std::vector<int>* rows_;
};

// Indents each folder by its depth below the root and gives it its icon. Both follow from the
// row, so the items need no data of their own and the list is filled in one insertion.
class IndentDelegate : public WideRowsDelegate {
 public:
  IndentDelegate(DirList* list, const std::vector<int>* rows)
      : WideRowsDelegate(list, rows), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + Depth(index) * kIndentPixels);
    QStyledItemDelegate::paint(painter, indented, index);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool open = index.row() < list_->chainLength();
    if (icons_[open].isNull())
      icons_[open] =
          list_->style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    option->icon = icons_[open];
    option->features |= QStyleOptionViewItem::HasDecoration;
    const QIcon::Mode mode = !(option->state & QStyle::State_Enabled)   ? QIcon::Disabled
                             : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                        : QIcon::Normal;
    const QIcon::State state = option->state & QStyle::State_Open ? QIcon::On : QIcon::Off;
    option->decorationSize = option->icon.actualSize(option->decorationSize, mode, state);
  }
  int Depth(const QModelIndex& index) const override {
    return std::min(index.row(), std::max(list_->chainLength() - 1, 0));
  }

 private:
  DirList* list_;
  mutable QIcon icons_[2];
};

// The rows of the names longest in characters (a wide character counts twice), for the row width.
std::vector<int> LongestRows(const QStringList& names) {
  constexpr std::size_t kMeasured = 16;
  std::vector<std::pair<int, int>> weights;
  weights.reserve(names.size());
  for (int i = 0; i < names.size(); ++i) {
    int weight = 0;
    for (QChar c : names[i]) weight += c.unicode() >= 0x1100 ? 2 : 1;
    weights.emplace_back(weight, i);
  }
  const std::size_t kept = std::min(kMeasured, weights.size());
  std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(kept),
                    weights.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> rows;
  for (std::size_t i = 0; i < kept; ++i) rows.push_back(weights[i].second);
  return rows;
}

QString CleanFolder(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  setDrives(MountedDrives());
  setDrive(CurrentFolder());
  connect(this, &QComboBox::activated, this, [this](int) { emit driveChanged(drive()); });
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::setDrive(const QString& path) {
  QString root = DriveOf(path);
  int i = findData(root);
  if (i < 0) {
    addItem(root, root);
    i = count() - 1;
  }
  setCurrentIndex(i);
}

void DriveList::setDrives(const QStringList& roots) {
  QString selected = drive();
  clear();
  for (const QString& root : roots) addItem(root, root);
  int i = findData(selected);
  setCurrentIndex(i >= 0 ? i : 0);
}

DirList::DirList(QWidget* parent) : QListWidget(parent) {
  link_->list = this;
  setItemDelegate(new IndentDelegate(this, &widest_rows_));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // One size for every row: the view need not measure each name of a large folder.
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
}

QString DirList::folderAt(int i) const {
  if (i < 0 || i >= count()) return {};
  if (i < chainLength()) return chain_[i];
  return JoinNative(path_, item(i)->text());
}

void DirList::Open(QListWidgetItem* item) {
  QString folder = folderAt(row(item));
  auto tell = [folder](const QString& error) {
    Tell(Text("フォルダを開けません。\n%1\n%2", {folder, error}).toStdString(), kMessageTitle);
  };
  if (background_) {
    openInBackground(folder, tell);
    return;
  }
  QString error;
  if (!setPath(folder, &error)) tell(error);
}

void DirList::keyPressEvent(QKeyEvent* event) {
  // Taken here: left to the dialog, Enter would press its OK instead.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    Open(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

DirList::~DirList() {
  std::lock_guard lock(link_->mutex);
  link_->list = nullptr;
}

bool DirList::setPath(const QString& path, QString* error) {
  QString folder = CleanFolder(path);
  QStringList subfolders, files;
  if (!ReadFolder(folder, &subfolders, &files, error)) return false;
  // An opening still on its way would undo this one when it arrives.
  ++request_;
  reading_ = false;
  Show(folder, std::move(subfolders), std::move(files));
  return true;
}

struct DirList::Listing {
  bool read = false;
  QStringList subfolders, files;
  QString error;
};

// The folders of background openings: a folder on a slow disk or a network that hangs holds up
// one thread of its own, never the program's end (never destroyed, nobody waits for it).
static Worker* FolderReaders() {
  static auto* worker = new Worker("vemo-folders", {.threads = 2});
  return worker;
}

bool DirList::ReadersIdle() { return FolderReaders()->WaitIdle(0); }

void DirList::openInBackground(const QString& path, std::function<void(const QString&)> failed) {
  const QString folder = CleanFolder(path);
  const int request = ++request_;
  reading_ = true;
  FolderReaders()->Post([link = link_, folder, request, failed = std::move(failed)] {
    auto listing = std::make_shared<Listing>();
    listing->read = ReadFolder(folder, &listing->subfolders, &listing->files, &listing->error);
    std::lock_guard lock(link->mutex);
    if (DirList* list = link->list)
      QMetaObject::invokeMethod(
          list,
          [list, request, folder, listing, failed] {
            list->Arrived(request, folder, listing, failed);
          },
          Qt::QueuedConnection);
  });
}

void DirList::Arrived(int request, const QString& folder, const std::shared_ptr<Listing>& listing,
                      const std::function<void(const QString&)>& failed) {
  if (request != request_) return;
  reading_ = false;
  if (!listing->read) {
    if (failed) failed(listing->error);
    return;
  }
  Show(folder, std::move(listing->subfolders), std::move(listing->files));
}

void DirList::Show(const QString& folder, QStringList subfolders, QStringList files) {
  QStringList chain;
  for (QString f = folder; !f.isEmpty(); f = ParentFolder(f)) chain.prepend(f);
  QStringList names;
  names.reserve(chain.size() + subfolders.size());
  for (const QString& f : chain) names << (ParentFolder(f).isEmpty() ? f : QFileInfo(f).fileName());
  names += subfolders;
  clear();
  chain_ = std::move(chain);
  files_ = std::move(files);
  widest_rows_ = LongestRows(names);
  const bool changed = folder != path_;
  path_ = folder;
  addItems(names);
  setCurrentRow(chainLength() - 1);

  if (changed) emit pathChanged(path_);
}

FileList::FileList(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
  setModel(model_);
  setItemDelegate(new WideRowsDelegate(this, &widest_rows_));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // One size for every row: the view need not measure each name of a large folder.
  setUniformItemSizes(true);
  connect(this, &QListView::clicked, this,
          [this](const QModelIndex& index) { emit entryClicked(entry(index.row())); });
  connect(this, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { emit entryDoubleClicked(entry(index.row())); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit currentEntryChanged(entry(current.row()));
          });
}

QRect FileList::entryRect(int i) const { return visualRect(model_->index(i, 0)); }

void FileList::setCurrentRow(int i) { setCurrentIndex(model_->index(i, 0)); }

void FileList::setPattern(const QString& patterns) {
  pattern_ = patterns;
  if (!path_.isEmpty()) Fill(nullptr);
}

bool FileList::setPath(const QString& path, QString* error) {
  path_ = CleanFolder(path);
  return Fill(error);
}

void FileList::setListing(const QString& path, const QStringList& files) {
  path_ = CleanFolder(path);
  Show(files);
}

bool FileList::Fill(QString* error) {
  QStringList files;
  if (!ReadFolder(path_, nullptr, &files, error)) {
    Show({});
    return false;
  }
  Show(files);
  return true;
}

void FileList::Show(const QStringList& files) {
  entries_ = MatchingFiles(files, pattern_);
  widest_rows_ = LongestRows(entries_);
  // The model shares the list: nothing is copied.
  model_->setStringList(entries_);
}

void FileList::setEntries(const QString& path, const QStringList& matching) {
  path_ = CleanFolder(path);
  entries_ = matching;
  widest_rows_ = LongestRows(entries_);
  model_->setStringList(entries_);
}

QStringList MatchingFiles(const QStringList& files, const QString& pattern) {
  QStringList patterns;
  for (const QString& p : pattern.split(';', Qt::SkipEmptyParts)) {
    QString trimmed = p.trimmed();
    if (!trimmed.isEmpty()) patterns << trimmed;
  }
  // "*.bmp" and the like, nearly every pattern in use, become a comparison of the name's end with
  // the folded suffix; the rest go through WildcardMatch.
  QStringList suffixes, others;
  bool every = false;
  for (const QString& p : patterns) {
    if (p == u"*.*" || p == u"*")
      every = true;
    else if (p.startsWith(u'*') && !p.mid(1).contains(u'*') && !p.contains(u'?'))
      suffixes << p.mid(1).toCaseFolded();
    else
      others << p;
  }
  auto ends_with = [](const QString& name, const QString& folded) {
    const qsizetype from = name.size() - folded.size();
    if (from < 0) return false;
    for (qsizetype j = 0; j < folded.size(); ++j) {
      const QChar c = name[from + j];
      if (c != folded[j] && c.toCaseFolded() != folded[j]) return false;
    }
    return true;
  };
  auto matches = [&](const QString& name) {
    if (every) return true;
    for (const QString& suffix : suffixes)
      if (ends_with(name, suffix)) return true;
    for (const QString& p : others)
      if (WildcardMatch(p, name)) return true;
    return false;
  };
  // Where every name matches, as in a folder of materials only, the list is the folder's own,
  // shared rather than copied.
  qsizetype i = 0;
  while (i < files.size() && matches(files[i])) ++i;
  if (i == files.size()) return files;
  QStringList shown = files.first(i);
  for (++i; i < files.size(); ++i)
    if (matches(files[i])) shown << files[i];
  return shown;
}

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), delay_(new QTimer(this)) {
  link_->watch = this;
  delay_->setSingleShot(true);
  delay_->setInterval(kDelayMs);
  connect(delay_, &QTimer::timeout, this, &FolderWatch::Read);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::refresh);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FolderWatch::refresh);
}

FolderWatch::~FolderWatch() {
  std::lock_guard lock(link_->mutex);
  link_->watch = nullptr;
}

void FolderWatch::setFolder(const QString& folder, const QString& pattern) {
  folder_ = folder;
  pattern_ = pattern;
  // What is still on its way is another folder's.
  ++request_;
  reading_ = false;
  again_ = false;
  const QStringList watched = watcher_->directories() + watcher_->files();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  files_.clear();
  if (!folder_.isEmpty()) watcher_->addPath(folder_);
}

void FolderWatch::watchFiles(const QStringList& names) {
  QStringList wanted;
  for (const QString& name : names) wanted << JoinNative(folder_, name);
  const QStringList old = watcher_->files();
  QStringList gone, added;
  for (const QString& f : old)
    if (!wanted.contains(f)) gone << f;
  for (const QString& f : wanted)
    if (!old.contains(f)) added << f;
  if (!gone.isEmpty()) watcher_->removePaths(gone);
  if (!added.isEmpty()) watcher_->addPaths(added);
}

void FolderWatch::refresh() {
  if (folder_.isEmpty()) return;
  // A folder removed and made again, or one that could not be watched before, is watched anew.
  if (!watcher_->directories().contains(folder_)) watcher_->addPath(folder_);
  if (reading_) {
    again_ = true;
    return;
  }
  if (!delay_->isActive()) delay_->start();
}

void FolderWatch::Read() {
  const int request = ++request_;
  reading_ = true;
  FolderReaders()->Post([link = link_, folder = folder_, pattern = pattern_, request] {
    QStringList files;
    const bool read = ReadFolder(folder, nullptr, &files, nullptr);
    // Matched here too: the window's thread only compares.
    files = MatchingFiles(files, pattern);
    std::lock_guard lock(link->mutex);
    if (FolderWatch* watch = link->watch)
      QMetaObject::invokeMethod(
          watch,
          [watch, request, read, files = std::move(files)] {
            watch->Arrived(request, read, files);
          },
          Qt::QueuedConnection);
  });
}

void FolderWatch::Arrived(int request, bool read, const QStringList& files) {
  if (request != request_) return;
  reading_ = false;
  // A folder that cannot be read any more holds nothing.
  files_ = read ? files : QStringList();
  emit listed(folder_, files_);
  if (again_) {
    again_ = false;
    refresh();
  }
}

bool WildcardMatch(QStringView pattern, QStringView name) {
  // "*.*" means every file, also one without a dot in its name.
  if (pattern == u"*.*") return true;
  // "*.bmp" and the like, nearly every pattern in use: a comparison of the ends.
  if (pattern.startsWith(u'*') && !pattern.mid(1).contains(u'*') && !pattern.contains(u'?'))
    return name.endsWith(pattern.mid(1), Qt::CaseInsensitive);
  // Greedy with one step back to the last star: linear in practice, never exponential.
  qsizetype p = 0, n = 0, star = -1, resume = 0;
  auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star >= 0) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

void OpenChosenDrive(DriveList* drives, DirList* folders, const QString& drive) {
  auto refuse = [drives, folders, drive](const QString& error) {
    drives->setDrive(folders->path());
    Tell(Text("ドライブ %1 を読み込めません。\n%2", {drive, error}).toStdString(), kMessageTitle);
  };
  if (folders->readsInBackground()) {
    folders->openInBackground(CurrentFolderOfDrive(drive), refuse);
    return;
  }
  QString error;
  if (!folders->setPath(CurrentFolderOfDrive(drive), &error)) refuse(error);
}

}  // namespace vemo
