#include "media/codec/FecEquations.h"

#include <algorithm>

namespace korvu {

FecEquations::FecEquations(std::size_t unknowns, int fieldWidth, std::size_t symbolSize)
    : unknowns_(unknowns), fieldWidth_(fieldWidth), solution_(symbolSize) {}

GfElement* FecEquations::add(char* sum) {
  equations_.push_back({std::vector<GfElement>(unknowns_), sum});
  return equations_.back().coefficients.data();
}

// Gauss-Jordan elimination: in the end, equation i has no unknown but the i-th.
bool FecEquations::solve() {
  for (std::size_t column = 0; column < unknowns_; ++column) {
    const auto pivot =
        std::find_if(equations_.begin() + column, equations_.end(),
                     [column](const Equation& equation) { return equation.coefficients[column]; });
    if (pivot == equations_.end()) return false;
    std::swap(equations_[column], *pivot);
    eliminate(column);
  }
  return true;
}

void FecEquations::eliminate(std::size_t column) {
  const Equation& pivot = equations_[column];
  const GfElement inverse = gfInverse(pivot.coefficients[column], fieldWidth_);
  for (Equation& other : equations_) {
    if (&other == &pivot || other.coefficients[column] == 0) continue;
    const GfElement factor = gfMultiply(other.coefficients[column], inverse, fieldWidth_);
    for (std::size_t i = column; i < unknowns_; ++i) {
      other.coefficients[i] ^= gfMultiply(factor, pivot.coefficients[i], fieldWidth_);
    }
    gfMulAdd(factor, pivot.sum, other.sum, fieldWidth_, solution_.size());
  }
}

const char* FecEquations::solution(std::size_t unknown) {
  const Equation& equation = equations_[unknown];
  std::fill(solution_.begin(), solution_.end(), 0);
  gfMulAdd(gfInverse(equation.coefficients[unknown], fieldWidth_), equation.sum, solution_.data(),
           fieldWidth_, solution_.size());
  return solution_.data();
}

}  // namespace korvu
