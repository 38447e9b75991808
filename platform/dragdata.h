// Dragging a material from the materials window onto the windows that use it.
#pragma once

#include <QPixmap>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "model/paths.h"

class QDrag;
class QDropEvent;
class QMimeData;
class QWidget;

namespace vemo {

inline constexpr char kMaterialMimeType[] = "application/x-vemo-material";

struct MaterialDrag {
  QString folder;  // as the materials window shows it
  QString name;    // the bare file name
  int16_t kind = KIND_OTHER;
  bool operator==(const MaterialDrag&) const = default;
};

// The drag data of a material; the kind travels as number text (" 1"), as the tag of the drag
// icon holds it. The caller owns the result (a QDrag takes it over).
QMimeData* BuildMaterialMime(const MaterialDrag& material);
// False when the data is not a material's.
bool ReadMaterialMime(const QMimeData* mime, MaterialDrag* material);
// One local file dragged from the desktop's file manager (text/uri-list), as a material of its
// folder whose kind its name tells. False for anything else, several files included.
bool ReadFileMime(const QMimeData* mime, MaterialDrag* material);
// The model's form of the material: CP932 folder and name. False when either holds a character
// CP932 cannot hold.
bool MaterialFilePath(const MaterialDrag& material, FilePath* path);

// For drop targets: accepts a drag-enter, drag-move or drop event whose material is of one of the
// kinds (so the pointer shows the drop-allowed picture) and ignores any other.
bool AcceptMaterial(QDropEvent* event, std::initializer_list<int16_t> kinds,
                    MaterialDrag* material = nullptr);

// Drags the material from source until the button is released. The pointer shows no_drop until a
// target accepts, then drop_allowed.
Qt::DropAction StartMaterialDrag(QWidget* source, const MaterialDrag& material,
                                 const QPixmap& drop_allowed, const QPixmap& no_drop);

// Tests receive the prepared drag instead of running it.
void SetDragRunnerForTesting(std::function<Qt::DropAction(QDrag&)> runner);

}  // namespace vemo
