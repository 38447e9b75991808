// The one way a material (a scene's picture, a sound, a cached thumbnail) is read: it is untrusted
// input. Only a regular file (links followed) is read, without waiting on a FIFO or a device, and
// only up to a size per kind that no real material reaches; the decoders get the bytes, never the
// path.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

enum class Material { Bitmap, Midi, Wave, Thumbnail };

// A bitmap of up to 256 MB (the image reader's limit is set to decode the largest); a MIDI of a
// few MB is already a very long song; a WAVE of half an hour of CD sound is some 320 MB; a
// thumbnail is at most 1024 x 1024.
inline constexpr long long MAX_BITMAP_BYTES = 256LL << 20;
inline constexpr long long MAX_MIDI_BYTES = 8LL << 20;
inline constexpr long long MAX_WAVE_BYTES = 512LL << 20;
inline constexpr long long MAX_THUMBNAIL_BYTES = 16LL << 20;

long long MaxMaterialBytes(Material kind);

// On failure *error holds the reason (Japanese in the editor, as ReadWholeFile gives it).
bool ReadMaterial(std::string_view cp932_path, Material kind, std::string* bytes,
                  std::string* error);
bool ReadNativeMaterial(const std::string& native_path, Material kind, std::string* bytes,
                        std::string* error);
// The material open for reading from its start, for a reader that streams it (a long sound),
// with the same checks; -1 on failure. Its size in *size.
int OpenMaterial(std::string_view cp932_path, Material kind, long long* size, std::string* error);
// Only the first head bytes, where the picture's size is, with the same checks of the whole file.
bool ReadNativeMaterialHead(const std::string& native_path, Material kind, long long head,
                            std::string* bytes, std::string* error);

}  // namespace vemo
