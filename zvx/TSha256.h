#ifndef ZELVATRIX_ZVX_TSHA256_H_
#define ZELVATRIX_ZVX_TSHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The SHA-256 digest (FIPS 180-4) of a stream of bytes, fed in pieces of
// any size, so that a provenance record can name the very bytes of each
// input and of the table. One object per stream; not safe to share between
// threads while it is fed.
class TSha256 {
 public:
  TSha256();
  // Adds `size` bytes at `data` to the stream.
  void Update(const void* data, std::size_t size);
  // Ends the stream and returns its digest as 64 lowercase hexadecimal
  // digits, as sha256sum prints it. The object must not be fed afterwards.
  std::string HexDigest();

  // The digest of the whole file at `path` and its size in bytes. Returns
  // false, leaving both unchanged, when the file cannot be opened or read.
  static bool OfFile(const std::string& path, std::string* hex, uint64_t* size);

 private:
  void Block(const unsigned char* block);

  std::array<uint32_t, 8> state_;
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  uint64_t length_ = 0;
};

#endif  // ZELVATRIX_ZVX_TSHA256_H_
