// SHA-256 of bytes, for naming contents (published files, cache entries) by what they hold:
// libcrypto's, which uses the processor's SHA instructions where there are any.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemo {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Add(std::string_view bytes);
  // Once only.
  std::array<uint8_t, 32> Finish();

 private:
  void* context_;  // libcrypto's, kept out of this header
};

// Lower-case hex of the digest.
std::string Sha256Hex(std::string_view bytes);
std::string HexText(const uint8_t* bytes, std::size_t n);

}  // namespace vemo
