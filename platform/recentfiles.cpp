#include "platform/recentfiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>
#include <filesystem>

#include "base/textfile.h"
#include "platform/folders.h"

namespace vemo {

namespace {

// The settings are read afresh each time: another editor may have changed the list meanwhile.
QSettings Settings() { return QSettings("vemo", "vemo"); }

// Bytes, not text, so that a CP932 path comes back exactly as it was.
std::vector<std::string> Read(QSettings& settings) {
  std::vector<std::string> paths;
  const int size = settings.beginReadArray("recent");
  for (int i = 0; i < size && paths.size() < MAX_RECENT_PROJECTS; ++i) {
    settings.setArrayIndex(i);
    std::string path = settings.value("path").toByteArray().toStdString();
    if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    paths.push_back(std::move(path));
  }
  settings.endArray();
  return paths;
}

void Write(QSettings& settings, const std::vector<std::string>& paths) {
  settings.remove("recent");
  settings.beginWriteArray("recent", static_cast<int>(paths.size()));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue("path", QByteArray::fromStdString(paths[i]));
  }
  settings.endArray();
  settings.sync();
}

const char kXbelName[] = "recently-used.xbel";
// A list of the desktop's is some kilobytes; anything near this is not one to rewrite.
const long long kMaxXbelBytes = 8LL << 20;
const char kBookmarkNs[] = "http://www.freedesktop.org/standards/desktop-bookmarks";
const char kMimeNs[] = "http://www.freedesktop.org/standards/shared-mime-info";

QDomElement Child(QDomElement parent, const QString& tag, const QString& key = {},
                  const QString& value = {}) {
  for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
    if (key.isEmpty() || e.attribute(key) == value) return e;
  QDomElement e = parent.ownerDocument().createElement(tag);
  if (!key.isEmpty()) e.setAttribute(key, value);
  parent.appendChild(e);
  return e;
}

// The native path of a file: URI, byte for byte, as the desktop's other programs compare them.
bool SameFileUri(const QString& href, const QByteArray& native) {
  if (!href.startsWith("file://")) return false;
  QByteArray path = href.mid(7).toLatin1();
  if (!path.startsWith('/')) return false;  // file://host/... is another machine's
  return QByteArray::fromPercentEncoding(path) == native;
}

// The desktop's list of recently used files, which file choosers and launchers of every toolkit
// read. Qt has no interface to it, so the file is updated here as the desktop's own library
// does: read whole, the one entry added or renewed, everything else kept, written to a temporary
// file and renamed over it. A list that cannot be read or is not such a list is left alone.
void AddToDesktopList(const std::string& cp932_path) {
  std::string native;
  if (!NativePath(cp932_path, &native)) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  const std::string file = NativeName(folder) + "/" + kXbelName;
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, error));
  QDomDocument list;
  if (exists) {
    std::string bytes, why;
    if (!ReadWholeNativeFile(file, &bytes, &why, kMaxXbelBytes)) return;
    if (!list.setContent(QByteArray::fromStdString(bytes))) return;
    if (list.documentElement().tagName() != "xbel") return;
  } else {
    list.appendChild(list.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = list.createElement("xbel");
    root.setAttribute("version", "1.0");
    list.appendChild(root);
  }
  QDomElement root = list.documentElement();
  if (!root.hasAttribute("xmlns:bookmark")) root.setAttribute("xmlns:bookmark", kBookmarkNs);
  if (!root.hasAttribute("xmlns:mime")) root.setAttribute("xmlns:mime", kMimeNs);

  const QByteArray path = QByteArray::fromStdString(native);
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  QDomElement bookmark;
  for (QDomElement e = root.firstChildElement("bookmark"); !e.isNull();
       e = e.nextSiblingElement("bookmark"))
    if (SameFileUri(e.attribute("href"), path)) {
      bookmark = e;
      break;
    }
  if (bookmark.isNull()) {
    bookmark = list.createElement("bookmark");
    bookmark.setAttribute("href",
                          "file://" + QString::fromLatin1(path.toPercentEncoding("/!$&'()*+,=:@")));
    bookmark.setAttribute("added", now);
    root.appendChild(bookmark);
  }
  bookmark.setAttribute("modified", now);
  bookmark.setAttribute("visited", now);
  QDomElement metadata =
      Child(Child(bookmark, "info"), "metadata", "owner", "http://freedesktop.org");
  Child(metadata, "mime:mime-type").setAttribute("type", "application/x-vemo-project");
  QDomElement application =
      Child(Child(metadata, "bookmark:applications"), "bookmark:application", "name", "vemo");
  application.setAttribute("exec", "'vemo %f'");
  application.setAttribute("modified", now);
  application.setAttribute("count", application.attribute("count", "0").toInt() + 1);

  std::string why;
  ReplaceNativeFile(file, list.toByteArray(2).toStdString(), &why, nullptr, exists ? -1 : 0600);
}

// Both files are written to disk and flushed, some milliseconds that the windows do not wait
// for: one worker writes them, in the order asked. Never destroyed, so that nothing of it runs
// after the program's end; the editor waits for it before it ends.
QThreadPool* Writer() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return pool;
}

}  // namespace

void WaitForRecentWrites() { Writer()->waitForDone(); }

std::vector<std::string> RecentProjects() {
  WaitForRecentWrites();
  QSettings settings = Settings();
  return Read(settings);
}

void RememberProject(const std::string& path) {
  if (path.empty()) return;
  Writer()->start([path] {
    QSettings settings = Settings();
    std::vector<std::string> paths = Read(settings);
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > MAX_RECENT_PROJECTS) paths.resize(MAX_RECENT_PROJECTS);
    Write(settings, paths);
    AddToDesktopList(path);
  });
}

void ForgetProject(const std::string& path) {
  Writer()->start([path] {
    QSettings settings = Settings();
    std::vector<std::string> paths = Read(settings);
    std::erase(paths, path);
    Write(settings, paths);
  });
}

}  // namespace vemo
