#pragma once

namespace korvu::test {

/// Lets the test's own sockets work, whatever the library does about its own.
void startSockets();

/// Null removes the variable.
void setEnvironment(const char* name, const char* value);

/// What the process holds that a leak would add to.
struct Footprint {
  int threads = 0;
  int descriptors = 0;  ///< Handles, on Windows.
  long heapKiB = 0;     ///< Allocated and not freed.
  long residentKiB = 0;
};
Footprint measureFootprint();

/// The shared library, loaded by hand for as long as this lives.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  /// Null when there is no such export.
  void* find(const char* name) const;

  static bool isLoaded(const char* path);

 private:
  void* const module_;
};

}  // namespace korvu::test
