#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace korvu::platform {

/// A regular file, open for reading. Child processes do not inherit it.
class InputFile {
 public:
  /// Anything but a regular file stays closed: a pipe or a device could block its reader forever.
  /// On Windows, `path` is in the ANSI code page.
  explicit InputFile(const char* path);
  ~InputFile();

  bool isOpen() const { return native_ != nullptr; }

  /// As it was when the file was opened.
  std::int64_t size() const { return size_; }

  /// Returns the number of bytes read: fewer than asked for only at the end or on an error.
  std::size_t readAt(std::int64_t offset, std::span<char> bytes);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
  std::int64_t size_ = 0;
};

}  // namespace korvu::platform
