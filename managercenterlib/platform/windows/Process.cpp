#include "platform/Process.h"

#include "platform/windows/UniqueHandle.h"

// After <windows.h>, which it needs.
#include <tlhelp32.h>

namespace korvu::platform {
namespace {

constexpr DWORD kExitLimitMs = 1000;

void killProcessById(DWORD id) {
  // Without SYNCHRONIZE the wait would fail at once.
  const UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
  if (process && TerminateProcess(process.get(), 0))
    WaitForSingleObject(process.get(), kExitLimitMs);
}

}  // namespace

std::unique_ptr<ChildProcess> startProcess(const std::string& executable,
                                           std::vector<std::string> arguments) {
  std::string commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? "" : " ") + argument;
  auto child = std::make_unique<ChildProcess>();

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &started)) {
    return nullptr;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return child;
}

void killProcessesByName(std::string_view imageName) {
  const std::wstring name(imageName.begin(), imageName.end());  // The name is ASCII.
  const UniqueHandle snapshot = adoptHandle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (name == entry.szExeFile) killProcessById(entry.th32ProcessID);
  }
}

}  // namespace korvu::platform
