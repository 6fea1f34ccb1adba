#include "core/protocol/TeaCipher.h"

#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr int kBlockBytes = 2 * TeaCipher::kWordBytes;

std::uint32_t mix(std::uint32_t word, std::uint32_t sum, std::uint32_t keyA, std::uint32_t keyB) {
  return ((word << 4) + keyA) ^ (word + sum) ^ ((word >> 5) + keyB);
}

}  // namespace

TeaCipher::TeaCipher(const char* key, int rounds, bool bigEndian)
    : rounds_(rounds), bigEndian_(bigEndian) {
  for (std::size_t i = 0; key && i < key_.size(); ++i) key_[i] = load(key + i * kWordBytes);
}

void TeaCipher::encipher(const char* input, char* output, int wordCount) const {
  for (int word = 0; word + 1 < wordCount; word += 2) {
    encipherBlock(input + word * kWordBytes, output + word * kWordBytes);
  }
}

// Long lists come in this direction. Blocks do not depend on each other, so taking several at once
// lets the compiler use vector instructions.
void TeaCipher::decipher(const char* input, char* output, int wordCount) const {
  constexpr int kBatch = 16;
  int blocks = wordCount / 2;
  for (; blocks >= kBatch; blocks -= kBatch) {
    decipherBlocks<kBatch>(input, output);
    input += kBatch * kBlockBytes;
    output += kBatch * kBlockBytes;
  }
  for (int block = 0; block < blocks; ++block)
    decipherBlock(input + block * kBlockBytes, output + block * kBlockBytes);
}

void TeaCipher::encipherBlock(const char* input, char* output) const {
  std::uint32_t y = load(input);
  std::uint32_t z = load(input + kWordBytes);
  std::uint32_t sum = 0;
  for (int round = 0; round < rounds_; ++round) {
    sum += kDelta;
    y += mix(z, sum, key_[0], key_[1]);
    z += mix(y, sum, key_[2], key_[3]);
  }
  store(output, y);
  store(output + kWordBytes, z);
}

void TeaCipher::decipherBlock(const char* input, char* output) const {
  decipherBlocks<1>(input, output);
}

template <int Count>
void TeaCipher::decipherBlocks(const char* input, char* output) const {
  std::uint32_t y[Count];
  std::uint32_t z[Count];
  for (int i = 0; i < Count; ++i) {
    y[i] = load(input + i * kBlockBytes);
    z[i] = load(input + i * kBlockBytes + kWordBytes);
  }
  std::uint32_t sum = kDelta * static_cast<std::uint32_t>(rounds_);
  for (int round = 0; round < rounds_; ++round) {
    for (int i = 0; i < Count; ++i) {
      z[i] -= mix(y[i], sum, key_[2], key_[3]);
      y[i] -= mix(z[i], sum, key_[0], key_[1]);
    }
    sum -= kDelta;
  }
  for (int i = 0; i < Count; ++i) {
    store(output + i * kBlockBytes, y[i]);
    store(output + i * kBlockBytes + kWordBytes, z[i]);
  }
}

std::uint32_t TeaCipher::toHostOrder(std::uint32_t word) const {
  return bigEndian_ ? reverseBytes(word) : word;
}

std::uint32_t TeaCipher::load(const char* bytes) const {
  return toHostOrder(loadLittleEndian<std::uint32_t>(bytes));
}

void TeaCipher::store(char* bytes, std::uint32_t word) const {
  storeLittleEndian(bytes, toHostOrder(word));
}

}  // namespace korvu
