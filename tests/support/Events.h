#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvu::test {

/// One call of a host callback, with its arguments as describe() gives them.
struct Event {
  int type;
  std::string arguments = {};

  bool operator==(const Event&) const = default;
};
using Events = std::vector<Event>;

inline void PrintTo(const Event& event, std::ostream* out) {
  *out << "callback " << event.type << ": " << event.arguments;
}

/// Registers all 46 callbacks. They carry no user pointer, so there is one `to` for the process.
void reportEveryCallback(void* handle, void (*to)(Event));

}  // namespace korvu::test
