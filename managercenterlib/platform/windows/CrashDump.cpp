#include "platform/windows/CrashDump.h"

#include <dbghelp.h>

#include <cstdio>
#include <ctime>

#include "platform/windows/UniqueHandle.h"

namespace korvu::platform {

LPTOP_LEVEL_EXCEPTION_FILTER installCrashDumpFilter() {
  return SetUnhandledExceptionFilter(writeCrashDump);
}

// The heap may be what broke, so nothing here allocates.
LONG WINAPI writeCrashDump(EXCEPTION_POINTERS* exception) {
  constexpr std::time_t kZoneOffsetSeconds = 8 * 60 * 60;
  const std::time_t now = std::time(nullptr) + kZoneOffsetSeconds;
  std::tm time{};
  gmtime_s(&time, &now);
  char name[MAX_PATH];
  std::snprintf(name, sizeof name, "dump_%d-%d-%d_%d_%d_%d.DMP", time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);

  const UniqueHandle file = adoptHandle(
      CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return EXCEPTION_CONTINUE_SEARCH;
  MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), exception, FALSE};
  const BOOL written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(),
                                         MiniDumpWithFullMemory, &information, nullptr, nullptr);
  return written ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace korvu::platform
