#pragma once

#include <windows.h>

namespace korvu::platform {

/// Makes writeCrashDump the process's last-chance filter and returns the previous one. The library
/// never calls this: the filter belongs to the host.
LPTOP_LEVEL_EXCEPTION_FILTER installCrashDumpFilter();

/// Writes a full-memory dump into the current directory, named after the time in UTC+8.
LONG WINAPI writeCrashDump(EXCEPTION_POINTERS* exception);

}  // namespace korvu::platform
