/*
 * Computes SHA-256 digests piece by piece through libcrypto's EVP interface and writes bytes as
 * hex text; the constructor starts the digest, Add feeds it and Finish ends it.
 */
#include "base/sha256.h"

#include <openssl/evp.h>

#include <new>

namespace vemo {

namespace {

EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(Context(context_), EVP_sha256(), nullptr) != 1)
    throw std::bad_alloc();
}

Sha256::~Sha256() { EVP_MD_CTX_free(Context(context_)); }

void Sha256::Add(std::string_view bytes) {
  EVP_DigestUpdate(Context(context_), bytes.data(), bytes.size());
}

std::array<uint8_t, 32> Sha256::Finish() {
  std::array<uint8_t, 32> digest{};
  unsigned int size = 0;
  // Finalising uses up the context: neither Add nor a second Finish may follow on this object.
  EVP_DigestFinal_ex(Context(context_), digest.data(), &size);
  return digest;
}

std::string HexText(const uint8_t* bytes, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // The high nibble goes first: byte 0x3F gives "3f".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Add(bytes);
  auto digest = sha.Finish();
  return HexText(digest.data(), digest.size());
}

}  // namespace vemo
