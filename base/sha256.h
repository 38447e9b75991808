// SHA-256 of bytes, for naming contents (published files, cache entries) by what they hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemo {

class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  std::array<uint8_t, 32> Finish();

 private:
  void Block(const uint8_t* p);
  std::array<uint32_t, 8> h_;
  uint8_t buffer_[64];
  std::size_t used_ = 0;
  uint64_t length_ = 0;
};

// Lower-case hex of the digest.
std::string Sha256Hex(std::string_view bytes);
std::string HexText(const uint8_t* bytes, std::size_t n);

}  // namespace vemo
