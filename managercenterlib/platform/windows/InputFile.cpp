#include "platform/InputFile.h"

#include "UniqueHandle.h"

namespace korvu::platform {

struct InputFile::Native {
  UniqueHandle handle;
};

InputFile::InputFile(const char* path) {
  UniqueHandle handle =
      adoptHandle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!handle || GetFileType(handle.get()) != FILE_TYPE_DISK) return;
  if (!GetFileSizeEx(handle.get(), &size)) return;
  size_ = size.QuadPart;
  native_ = std::make_unique<Native>(Native{std::move(handle)});
}

InputFile::~InputFile() = default;

std::size_t InputFile::readAt(std::int64_t offset, std::span<char> bytes) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const bool read = native_ && ReadFile(native_->handle.get(), bytes.data(),
                                        static_cast<DWORD>(bytes.size()), &got, &position);
  return read ? got : 0;
}

}  // namespace korvu::platform
