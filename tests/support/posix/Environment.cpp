/*
 * The POSIX side of what tests need from the system: environment variables, shared libraries
 * loaded by path, and the process's own use of threads, descriptors and memory, read mostly from
 * `/proc/self`.
 */
#include "support/Environment.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>

#include "support/ScratchDirectory.h"
#include "support/Wire.h"

// Present under a sanitizer, which has an allocator of its own.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();

namespace korvu::test {
namespace {

// For the descriptors, the count includes the one that this listing itself holds open.
int entriesIn(const char* directory) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

}  // namespace

void startSockets() {}

void setEnvironment(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

Footprint measureFootprint() {
  constexpr long kKiBPerPage = 4;
  const std::size_t heap = __sanitizer_get_current_allocated_bytes
                               ? __sanitizer_get_current_allocated_bytes()
                               : mallinfo2().uordblks + mallinfo2().hblkhd;
  // The second field of `statm` is the resident pages, so the number after the first space is
  // taken: "5000 1200 300" gives 1200 pages, or 4800 KiB.
  return {entriesIn("/proc/self/task"), entriesIn("/proc/self/fd"), static_cast<long>(heap / 1024),
          numberAfter(" ", readFile("/proc/self/statm")) * kKiBPerPage};
}

LoadedLibrary::LoadedLibrary(const char* path) : module_(dlopen(path, RTLD_NOW)) {}

LoadedLibrary::~LoadedLibrary() {
  if (module_) dlclose(module_);
}

void* LoadedLibrary::find(const char* name) const {
  // With glibc a null handle would make `dlsym` search the whole program instead.
  return module_ ? dlsym(module_, name) : nullptr;
}

bool LoadedLibrary::isLoaded(const char* path) {
  void* const module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  // A successful `dlopen` adds a reference even with RTLD_NOLOAD, which would keep the library
  // loaded.
  if (module) dlclose(module);
  return module != nullptr;
}

}  // namespace korvu::test
