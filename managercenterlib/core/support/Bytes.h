/*
 * Reads and writes integers one byte at a time with shifts, so the alignment of the pointer does
 * not matter. The big-endian forms reverse the value and go through the little-endian ones.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace korvu {

// Integers in wire order, at any alignment.

template <std::integral T>
T loadLittleEndian(const void* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    // Each byte is widened to 64 bits first, since a shift of 32 or more on an int is undefined.
    value |= std::uint64_t{static_cast<const unsigned char*>(bytes)[i]} << (8 * i);
  }
  return static_cast<T>(value);
}

template <std::integral T>
void storeLittleEndian(void* bytes, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    static_cast<unsigned char*>(bytes)[i] =
        static_cast<unsigned char>(static_cast<std::make_unsigned_t<T>>(value) >> (8 * i));
  }
}

template <std::integral T>
T reverseBytes(T value) {
  // A negative value is sign-extended here, but only its own sizeof(T) bytes are taken. For 16
  // bits, 0x1234 gives 0x34, then 0x3412.
  auto rest = static_cast<std::uint64_t>(value);
  std::uint64_t reversed = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i, rest >>= 8) reversed = reversed << 8 | (rest & 0xff);
  return static_cast<T>(reversed);
}

template <std::integral T>
T loadBigEndian(const void* bytes) {
  return reverseBytes(loadLittleEndian<T>(bytes));
}

template <std::integral T>
void storeBigEndian(void* bytes, T value) {
  storeLittleEndian(bytes, reverseBytes(value));
}

inline std::int64_t hostToNetwork64(std::int64_t value) { return reverseBytes(value); }
inline std::int64_t networkToHost64(std::int64_t value) { return reverseBytes(value); }

}  // namespace korvu
