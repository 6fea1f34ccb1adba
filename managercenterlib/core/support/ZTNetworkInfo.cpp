#include "core/support/ZTNetworkInfo.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/support/Text.h"
#include "platform/Socket.h"

namespace korvu {
namespace {

struct Interface {
  std::uint32_t address = 0;
  char addressText[64] = {};
  char hostName[128] = {};
};

std::vector<Interface> readInterfaces(bool resolveNames) {
  std::vector<Interface> found;
  for (const std::uint32_t address : platform::interfaceAddresses()) {
    const std::string text = platform::addressText(address);
    Interface& entry = found.emplace_back();
    entry.address = address;
    storeText(entry.addressText, text);
    storeText(entry.hostName, resolveNames ? platform::hostNameOf(address).value_or(text) : text);
  }
  if (found.size() >= 2 && found[0].addressText == std::string_view("127.0.0.1")) {
    std::swap(found[0], found[1]);
  }
  return found;
}

const std::vector<Interface>& interfaces(bool resolveNames = true) {
  static const std::vector<Interface> loaded = readInterfaces(resolveNames);
  return loaded;
}

const Interface& interfaceAt(int index) {
  static constexpr Interface kNone;
  const auto position = static_cast<std::size_t>(index);
  return position < interfaces().size() ? interfaces()[position] : kNone;
}

}  // namespace

void ZTNetworkInfo::load(bool resolveNames) { interfaces(resolveNames); }

int ZTNetworkInfo::getInterfaceCount() { return static_cast<int>(interfaces().size()); }

std::uint32_t ZTNetworkInfo::getInterfaceAddress(int index) { return interfaceAt(index).address; }

const char* ZTNetworkInfo::getInterfaceAddressText(int index) {
  return interfaceAt(index).addressText;
}

const char* ZTNetworkInfo::getInterfaceName(int index) { return interfaceAt(index).hostName; }

}  // namespace korvu
