#pragma once

#include <string>

#include "korvu/korvu.h"

namespace korvu::test {

// A record as a text for tests to compare: every field that is not zero or empty, like
// "{id=7 name=Hall terminals=[1 2]}".
std::string describe(const ZTTerminal& record);
std::string describe(const ZTUser& record);
std::string describe(const ZTRegion& record);
std::string describe(const ZTSwitchPower& record);
std::string describe(const QJTerminalMapsViewItem& record);
std::string describe(const MZRExecTime& record);
std::string describe(const MZRFile& record);
std::string describe(const MZRTask& record);
std::string describe(const ZTScheme& record);
std::string describe(const ZTMicMapRegion& record);
std::string describe(const ZTMic& record);
std::string describe(const ZTCap& record);
std::string describe(const ZTFireRegion& record);
std::string describe(const ZTFire& record);
std::string describe(const QJCallStrategy& record);
inline std::string describe(int number) { return std::to_string(number); }

template <class Entry>
std::string describe(const Entry* entries, long long count) {
  if (!entries) return count == 0 ? "null" : "null with a count";
  std::string text;
  for (long long i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + describe(entries[i]);
  return "[" + text + "]";
}

}  // namespace korvu::test
