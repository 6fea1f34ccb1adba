#pragma once

#include <string>
#include <string_view>

namespace korvu::test {

/// A message body: the declaration and `elements`.
inline std::string xml(std::string_view elements) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)" + std::string(elements);
}

inline std::string repeat(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

}  // namespace korvu::test
