#pragma once

#include <cstddef>
#include <vector>

#include "media/codec/GaloisField.h"

namespace korvu {

/// Linear equations over GF(2^g) whose unknowns and sums are symbols.
class FecEquations {
 public:
  FecEquations(std::size_t unknowns, int fieldWidth, std::size_t symbolSize);

  /// Adds an equation, with all coefficients 0, and returns them to be filled in. `sum` stays the
  /// caller's, and solve() overwrites it.
  GfElement* add(char* sum);

  /// False when the equations do not determine every unknown.
  bool solve();

  /// After a successful solve(); valid until the next call.
  const char* solution(std::size_t unknown);

 private:
  struct Equation {
    std::vector<GfElement> coefficients;
    char* sum;
  };

  void eliminate(std::size_t column);

  const std::size_t unknowns_;
  const int fieldWidth_;
  std::vector<Equation> equations_;
  std::vector<char> solution_;
};

}  // namespace korvu
