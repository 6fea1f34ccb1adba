#pragma once

#include <cstddef>
#include <cstdint>

namespace korvu {

// Arithmetic in GF(2^g), for g from 1 to kMaxFieldWidth. Adding and subtracting are both XOR.
//
// There are no logarithm tables: the time goes into whole symbols, which need none, and x does not
// generate every one of these fields.

inline constexpr int kMaxFieldWidth = 16;

using GfElement = std::uint16_t;

GfElement gfMultiply(GfElement a, GfElement b, int g);

/// `a` must not be 0.
GfElement gfInverse(GfElement a, int g);

/// Adds `a` times the symbol `source` to the symbol `target`. A symbol is g planes of `size` / g
/// bytes, in whole 32-bit words; plane i holds bit i of all its elements.
void gfMulAdd(GfElement a, const char* source, char* target, int g, std::size_t size);

}  // namespace korvu
