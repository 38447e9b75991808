// Folders of the file system as the drive, directory and file lists see them.
#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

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
