// Folders of the file system as the drive, directory and file lists see them.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

class QFile;
class QImage;
class QImageReader;

namespace vemo {

// The editor shows and handles file names as text; the file system holds bytes, which are UTF-8
// here or, in files from old systems, CP932. These convert between the two, so that a name shown
// readably still reaches its file.
//
// The text of a native name: UTF-8 as it is, a name that is not UTF-8 but CP932 read as CP932.
QString ShownName(std::string_view native);
// The native name of a shown path, to reach the file system with.
std::string NativeName(const QString& shown);
// Whether a shown path names a file (not a folder).
bool IsNativeFile(const QString& shown);
// Points reader at a shown path. Qt spells only UTF-8 names, so a name from an old system is
// opened by its native name into device; false then.
bool SetNativeFile(QImageReader* reader, QFile* device, const QString& shown);
// A scene's bitmap as the windows show it (opaque, its clear parts on white), null when it cannot
// be read. Read through the materials' reader (a regular file within the bitmap size, never a
// FIFO or a device) and decoded from memory.
QImage ReadScenePicture(const QString& shown);
// The process's current folder, shown; setting it takes a shown path (false when it cannot be
// entered). QDir would lose a folder whose name is CP932 bytes.
QString CurrentFolder();
bool SetCurrentFolder(const QString& shown);
// The model's CP932 form of a shown path, or false when CP932 cannot hold it exactly.
bool ModelName(const QString& shown, std::string* cp932);

// Subfolders and files of a folder, each sorted ascending by name (case-insensitive first, then
// by the exact name); hidden entries (a leading dot) are left out. False with the system's reason
// when the folder cannot be read.
bool ReadFolder(const QString& folder, QStringList* dirs, QStringList* files, QString* error);

// Folder and name joined with one separator, also when the folder is a root that ends in one.
QString JoinNative(const QString& folder, const QString& name);

// The folder "above" path, or an empty string at a root.
QString ParentFolder(const QString& path);

// On this platform the drives are the mounted volumes: their root folders, sorted.
QStringList MountedDrives();
// The drive that holds path.
QString DriveOf(const QString& path);
// The folder a drive opens at: the current folder when it lies on that drive, else its root.
QString CurrentFolderOfDrive(const QString& drive);

}  // namespace vemo
