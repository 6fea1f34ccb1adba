/*
 * The Windows side of what tests need from the system: socket startup, environment variables,
 * libraries loaded by path, and the process's footprint. The footprint is pieced together from a
 * thread snapshot, a probe of handle values, a walk of the C runtime's heap and the working set.
 */
#include "support/Environment.h"

#include <windows.h>
#include <winsock2.h>

// After <windows.h>, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include <malloc.h>

#include <cstdint>

namespace korvu::test {
namespace {

int countThreads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  // `Thread32First` fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The snapshot holds the threads of the whole system, so only this process's are counted.
    count += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  CloseHandle(snapshot);
  return count;
}

// Wine's GetProcessHandleCount is a stub, so the handles are probed. They are small multiples of 4.
int countHandles() {
  int count = 0;
  for (std::uintptr_t value = 4; value < 40000; value += 4) {
    DWORD flags = 0;
    count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
  }
  return count;
}

long heapKiB() {
  const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
  std::size_t bytes = 0;
  // Keeps other threads from changing the heap during the walk, which starts from a zeroed entry.
  HeapLock(heap);
  for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
    if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
  }
  HeapUnlock(heap);
  return static_cast<long>(bytes / 1024);
}

}  // namespace

void startSockets() {
  static WSADATA granted;
  // Each new test socket comes through here, but the static's initializer runs once, even with
  // several threads.
  [[maybe_unused]] static const int once = WSAStartup(MAKEWORD(2, 2), &granted);
}

void setEnvironment(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

Footprint measureFootprint() {
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return {countThreads(), countHandles(), heapKiB(),
          static_cast<long>(memory.WorkingSetSize / 1024)};
}

LoadedLibrary::LoadedLibrary(const char* path) : module_(LoadLibraryA(path)) {}

LoadedLibrary::~LoadedLibrary() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

void* LoadedLibrary::find(const char* name) const {
  return module_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), name))
                 : nullptr;
}

// This takes no reference to the module, so there is nothing to release.
bool LoadedLibrary::isLoaded(const char* path) { return GetModuleHandleA(path) != nullptr; }

}  // namespace korvu::test
