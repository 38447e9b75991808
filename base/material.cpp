/*
 * Looks up the byte limit for a kind of material and hands it to the readers of base/textfile.h,
 * which do the reading. Their result and error text go back to the caller unchanged.
 */
#include "base/material.h"

#include "base/textfile.h"

namespace vemo {

long long MaxMaterialBytes(Material kind) {
  switch (kind) {
    case Material::Bitmap:
      return MAX_BITMAP_BYTES;
    case Material::Midi:
      return MAX_MIDI_BYTES;
    case Material::Wave:
      return MAX_WAVE_BYTES;
    case Material::Thumbnail:
      return MAX_THUMBNAIL_BYTES;
  }
  // Reached only by a value that is none of the enumerators. Without a default case, a compiler
  // that warns about unhandled enumerators can point out a new kind.
  return 0;
}

bool ReadMaterial(std::string_view cp932_path, Material kind, std::string* bytes,
                  std::string* error) {
  return ReadWholeFile(cp932_path, bytes, error, MaxMaterialBytes(kind));
}

bool ReadNativeMaterial(const std::string& native_path, Material kind, std::string* bytes,
                        std::string* error) {
  return ReadWholeNativeFile(native_path, bytes, error, MaxMaterialBytes(kind));
}

int OpenMaterial(std::string_view cp932_path, Material kind, long long* size, std::string* error) {
  return OpenRegularFile(cp932_path, MaxMaterialBytes(kind), size, error);
}

bool ReadNativeMaterialHead(const std::string& native_path, Material kind, long long head,
                            std::string* bytes, std::string* error) {
  return ReadNativeFileHead(native_path, bytes, error, MaxMaterialBytes(kind), head);
}

}  // namespace vemo
