#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvu::platform {

static_assert(sizeof(off_t) == sizeof(std::int64_t), "build with _FILE_OFFSET_BITS=64");

struct InputFile::Native {
  int descriptor = -1;

  ~Native() {
    if (descriptor >= 0) close(descriptor);
  }
};

InputFile::InputFile(const char* path) {
  auto native = std::make_unique<Native>();
  // Without O_NONBLOCK, opening a FIFO waits for a writer. Regular files ignore it.
  native->descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat found {};
  if (native->descriptor < 0 || fstat(native->descriptor, &found) != 0) return;
  if (!S_ISREG(found.st_mode)) return;
  size_ = found.st_size;
  native_ = std::move(native);
}

InputFile::~InputFile() = default;

std::size_t InputFile::readAt(std::int64_t offset, std::span<char> bytes) {
  std::size_t done = 0;
  while (native_ && done < bytes.size()) {
    const ssize_t got =
        pread(native_->descriptor, &bytes[done], bytes.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

}  // namespace korvu::platform
