/*
 * Turns a material into drag data and back, and decides on the target side whether a drop is
 * taken. StartMaterialDrag packs the folder, name and kind into one custom MIME entry, and
 * AcceptMaterial unpacks it and compares the kind with those the target lists. ReadFileMime fills
 * the same struct from a file URL, but AcceptMaterial does not consult it. A replaceable runner,
 * shared by the whole process, can stand in for the blocking drag.
 */
#include "platform/dragdata.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include "base/cp932.h"
#include "model/numtext.h"
#include "platform/folders.h"

namespace vemo {

namespace {

// Empty means that StartMaterialDrag runs the real drag.
std::function<Qt::DropAction(QDrag&)> gDragRunner;

// No name or folder holds a NUL, so it separates the fields.
constexpr char kSeparator = '\0';

}  // namespace

QMimeData* BuildMaterialMime(const MaterialDrag& material) {
  QByteArray data = material.folder.toUtf8();
  data += kSeparator;
  data += material.name.toUtf8();
  data += kSeparator;
  data += QByteArray::fromStdString(NumberText(material.kind));
  auto* mime = new QMimeData;
  mime->setData(kMaterialMimeType, data);
  return mime;
}

bool ReadMaterialMime(const QMimeData* mime, MaterialDrag* material) {
  if (!mime || !mime->hasFormat(kMaterialMimeType)) return false;
  const QList<QByteArray> fields = mime->data(kMaterialMimeType).split(kSeparator);
  if (fields.size() != 3) return false;
  bool ok = false;
  // Trimmed because the number text carries a leading blank: " 1" reads as 1.
  int kind = fields[2].trimmed().toInt(&ok);
  // Checked before the cast, since 32768 would not fit the int16_t.
  if (!ok || kind < INT16_MIN || kind > INT16_MAX) return false;
  material->folder = QString::fromUtf8(fields[0]);
  material->name = QString::fromUtf8(fields[1]);
  material->kind = static_cast<int16_t>(kind);
  return true;
}

bool ReadFileMime(const QMimeData* mime, MaterialDrag* material) {
  if (!mime || !mime->hasUrls()) return false;
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return false;
  // The bytes of the path, which may be CP932 (the text of the URL would lose them).
  const QByteArray native =
      QByteArray::fromPercentEncoding(urls[0].path(QUrl::FullyEncoded).toLatin1());
  const QFileInfo file(QString::fromUtf8(native));
  if (file.fileName().isEmpty() || !native.startsWith('/')) return false;
  const qsizetype slash = native.lastIndexOf('/');
  // For "/a.bmp" the last slash is at 0 and the part before it is empty, so the folder is given as
  // "/"; "/home/a.bmp" yields "/home".
  material->folder = ShownName(slash == 0 ? "/" : native.left(slash).toStdString());
  material->name = ShownName(native.mid(slash + 1).toStdString());
  // The kind reads the name's last characters, which only its CP932 form walks correctly.
  const std::string utf8 = material->name.toStdString();
  std::string cp932;
  material->kind = MaterialKind(Utf8ToCp932(utf8, &cp932) ? cp932 : utf8);
  return true;
}

bool MaterialFilePath(const MaterialDrag& material, FilePath* path) {
  // Both parts are converted here first, so a failure leaves *path as it was.
  FilePath converted;
  if (!ModelName(material.folder, &converted.Dir) || !ModelName(material.name, &converted.Name))
    return false;
  *path = converted;
  return true;
}

bool AcceptMaterial(QDropEvent* event, std::initializer_list<int16_t> kinds,
                    MaterialDrag* material) {
  // Read into a local, so that the caller's material changes only on acceptance.
  MaterialDrag read;
  if (ReadMaterialMime(event->mimeData(), &read) &&
      std::find(kinds.begin(), kinds.end(), read.kind) != kinds.end()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (material) *material = read;
    return true;
  }
  event->ignore();
  return false;
}

Qt::DropAction StartMaterialDrag(QWidget* source, const MaterialDrag& material,
                                 const QPixmap& drop_allowed, const QPixmap& no_drop) {
  QDrag drag(source);
  drag.setMimeData(BuildMaterialMime(material));
  // The pointer alone shows the drag, without a picture following it.
  QPixmap none(1, 1);
  none.fill(Qt::transparent);
  drag.setPixmap(none);
  drag.setDragCursor(drop_allowed, Qt::CopyAction);
  drag.setDragCursor(no_drop, Qt::IgnoreAction);
  // The drag lives on this stack frame, so a runner must not keep the reference after it returns.
  if (gDragRunner) return gDragRunner(drag);
  return drag.exec(Qt::CopyAction, Qt::CopyAction);
}

void SetDragRunnerForTesting(std::function<Qt::DropAction(QDrag&)> runner) {
  gDragRunner = std::move(runner);
}

}  // namespace vemo
