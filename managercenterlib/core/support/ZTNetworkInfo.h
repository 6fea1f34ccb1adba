#pragma once

#include <cstdint>

namespace korvu {

/// The machine's IPv4 interfaces, read once for the process. A real interface comes before the
/// loopback one. An index out of range gives 0 or an empty text.
class ZTNetworkInfo {
 public:
  /// Only the first call does anything.
  static void load(bool resolveNames);

  static int getInterfaceCount();
  /// In host byte order.
  static std::uint32_t getInterfaceAddress(int index);
  static const char* getInterfaceAddressText(int index);
  static const char* getInterfaceName(int index);
};

}  // namespace korvu
