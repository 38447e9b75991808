#include "platform/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>

#include "base/prompts.h"
#include "platform/application.h"
#include "platform/folders.h"

namespace vemo {

namespace {

constexpr int kFolderRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 10;

// Indents each folder by its depth below the root.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndentPixels);
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    return size + QSize(index.data(kDepthRole).toInt() * kIndentPixels, 0);
  }
};

QString CleanFolder(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  setDrives(MountedDrives());
  setDrive(QDir::currentPath());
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
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
}

QString DirList::folderAt(int i) const {
  const QListWidgetItem* it = item(i);
  return it ? it->data(kFolderRole).toString() : QString();
}

void DirList::Open(QListWidgetItem* item) {
  QString error;
  QString folder = item->data(kFolderRole).toString();
  if (!setPath(folder, &error))
    Tell(QString("フォルダを開けません。\n%1\n%2").arg(folder, error).toStdString(), kMessageTitle);
}

bool DirList::setPath(const QString& path, QString* error) {
  QString folder = CleanFolder(path);
  QStringList subfolders;
  if (!ReadFolder(folder, &subfolders, nullptr, error)) return false;

  QStringList chain;
  for (QString f = folder; !f.isEmpty(); f = ParentFolder(f)) chain.prepend(f);
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  int depth = 0;
  for (const QString& f : chain) {
    QString name = ParentFolder(f).isEmpty() ? f : QFileInfo(f).fileName();
    auto* it = new QListWidgetItem(open_icon, name, this);
    it->setData(kFolderRole, f);
    it->setData(kDepthRole, depth++);
  }
  for (const QString& name : subfolders) {
    auto* it = new QListWidgetItem(closed_icon, name, this);
    it->setData(kFolderRole, JoinNative(folder, name));
    it->setData(kDepthRole, depth);
  }
  setCurrentRow(static_cast<int>(chain.size()) - 1);

  if (folder == path_) return true;
  path_ = folder;
  emit pathChanged(path_);
  return true;
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::setPattern(const QString& patterns) {
  pattern_ = patterns;
  if (!path_.isEmpty()) Fill(nullptr);
}

bool FileList::setPath(const QString& path, QString* error) {
  path_ = CleanFolder(path);
  return Fill(error);
}

QString FileList::entry(int i) const {
  const QListWidgetItem* it = item(i);
  return it ? it->text() : QString();
}

bool FileList::Fill(QString* error) {
  clear();
  QStringList files;
  if (!ReadFolder(path_, nullptr, &files, error)) return false;
  QList<QRegularExpression> matchers;
  for (const QString& p : pattern_.split(';', Qt::SkipEmptyParts)) {
    QString trimmed = p.trimmed();
    if (trimmed.isEmpty()) continue;
    matchers << QRegularExpression(QRegularExpression::wildcardToRegularExpression(trimmed),
                                   QRegularExpression::CaseInsensitiveOption);
  }
  for (const QString& name : files) {
    for (const QRegularExpression& m : matchers) {
      if (m.match(name).hasMatch()) {
        addItem(name);
        break;
      }
    }
  }
  return true;
}

void OpenChosenDrive(DriveList* drives, DirList* folders, const QString& drive) {
  QString error;
  if (folders->setPath(CurrentFolderOfDrive(drive), &error)) return;
  drives->setDrive(folders->path());
  Tell(QString("ドライブ %1 を読み込めません。\n%2").arg(drive, error).toStdString(),
       kMessageTitle);
}

}  // namespace vemo
