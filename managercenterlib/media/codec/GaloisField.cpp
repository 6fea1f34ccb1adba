#include "media/codec/GaloisField.h"

#include <cstring>

namespace korvu {
namespace {

constexpr std::uint32_t kPolynomials[kMaxFieldWidth + 1] = {
    1, 2, 7, 11, 19, 37, 67, 131, 283, 515, 1033, 2053, 4105, 8219, 16417, 32771, 65579};

GfElement timesX(GfElement a, int g) {
  const std::uint32_t shifted = std::uint32_t{a} << 1;
  return static_cast<GfElement>(shifted >> g ? shifted ^ kPolynomials[g] : shifted);
}

void addPlane(const char* source, char* target, std::size_t size) {
  for (std::size_t at = 0; at < size; at += sizeof(std::uint32_t)) {
    std::uint32_t term, sum;
    std::memcpy(&term, source + at, sizeof term);
    std::memcpy(&sum, target + at, sizeof sum);
    sum ^= term;
    std::memcpy(target + at, &sum, sizeof sum);
  }
}

}  // namespace

GfElement gfMultiply(GfElement a, GfElement b, int g) {
  GfElement product = 0;
  for (; b != 0; b >>= 1, a = timesX(a, g)) {
    if (b & 1) product ^= a;
  }
  return product;
}

GfElement gfInverse(GfElement a, int g) {
  // a^(2^g - 1) is 1, so the inverse is a^(2^g - 2) = a^2 * a^4 * ... * a^(2^(g - 1)).
  GfElement inverse = 1;
  for (int i = 1; i < g; ++i) {
    a = gfMultiply(a, a, g);
    inverse = gfMultiply(inverse, a, g);
  }
  return inverse;
}

void gfMulAdd(GfElement a, const char* source, char* target, int g, std::size_t size) {
  const std::size_t plane = size / g;
  for (int i = 0; i < g; ++i, a = timesX(a, g)) {
    for (int j = 0; j < g; ++j) {
      if (a >> j & 1) addPlane(source + i * plane, target + j * plane, plane);
    }
  }
}

}  // namespace korvu
