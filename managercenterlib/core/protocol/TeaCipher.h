#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvu {

/// The Tiny Encryption Algorithm, each 8-byte block on its own.
///
/// Nothing changes after construction, so any number of threads may use one cipher at once. Input
/// and output may be the same buffer and need no alignment.
class TeaCipher {
 public:
  static constexpr std::size_t kKeyBytes = 16;
  static constexpr int kWordBytes = 4;

  /// A null key is all zeros.
  TeaCipher(const char* key, int rounds, bool bigEndian);

  /// An odd last word is not touched.
  void encipher(const char* input, char* output, int wordCount) const;
  void decipher(const char* input, char* output, int wordCount) const;

  void encipherBlock(const char* input, char* output) const;
  void decipherBlock(const char* input, char* output) const;

  /// Between the cipher's byte order and little-endian; its own inverse.
  std::uint32_t toHostOrder(std::uint32_t word) const;

 private:
  template <int Count>
  void decipherBlocks(const char* input, char* output) const;
  std::uint32_t load(const char* bytes) const;
  void store(char* bytes, std::uint32_t word) const;

  int rounds_;
  bool bigEndian_;
  std::array<std::uint32_t, 4> key_{};
};

}  // namespace korvu
