/*
 * Points both the C runtime's stdout and the Win32 standard output handle at a pipe while the
 * object lives, and back at the usual output on destruction. The pipe starts empty, full, or full
 * with its reading end closed.
 */
#include "host/PipedOutput.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <utility>

namespace korvu::test {
namespace {

constexpr DWORD kPipeBytes = 4096;

// Each _dup2 onto stdout changes this handle, so it is looked up again after every one.
HANDLE runtimeOutput() { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))); }

}  // namespace

const char* const PipedOutput::kLineEnd = "\r\n";

struct PipedOutput::Ends {
  HANDLE reader = nullptr;
  int usual = -1;
};

PipedOutput::PipedOutput(Reader reader) : ends_(std::make_unique<Ends>()) {
  HANDLE writer = nullptr;
  CreatePipe(&ends_->reader, &writer, nullptr, kPipeBytes);
  if (reader != Reader::kReads) {
    // Filled without waiting, to the last byte.
    DWORD mode = PIPE_NOWAIT;
    SetNamedPipeHandleState(writer, &mode, nullptr, nullptr);
    const char filler[256] = {};
    for (const DWORD size : {DWORD{sizeof filler}, DWORD{1}}) {
      // In this mode a write to a full pipe may succeed with fewer bytes than asked, so a short
      // count ends the round too.
      for (DWORD written = size; written == size;) {
        if (!WriteFile(writer, filler, size, &written, nullptr)) break;
      }
    }
    mode = PIPE_WAIT;
    SetNamedPipeHandleState(writer, &mode, nullptr, nullptr);
  }
  if (reader == Reader::kGone) CloseHandle(std::exchange(ends_->reader, nullptr));

  std::fflush(stdout);
  ends_->usual = _dup(_fileno(stdout));
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY);
  _dup2(descriptor, _fileno(stdout));
  // The descriptor owns the writer, so this closes it too, leaving stdout's duplicate as the one
  // write end.
  _close(descriptor);
  SetStdHandle(STD_OUTPUT_HANDLE, runtimeOutput());
}

// The reader goes first: that ends any write still waiting for room, which may hold the runtime's
// lock on its standard output.
PipedOutput::~PipedOutput() {
  if (ends_->reader) CloseHandle(ends_->reader);
  _dup2(ends_->usual, _fileno(stdout));
  _close(ends_->usual);
  SetStdHandle(STD_OUTPUT_HANDLE, runtimeOutput());
  std::clearerr(stdout);
}

std::string PipedOutput::read() const {
  DWORD available = 0;
  // ReadFile would wait on an empty pipe, so only what is already there is asked for.
  if (!PeekNamedPipe(ends_->reader, nullptr, 0, nullptr, &available, nullptr)) return {};
  std::string output(available, '\0');
  DWORD size = 0;
  if (available > 0) ReadFile(ends_->reader, output.data(), available, &size, nullptr);
  output.resize(size);
  return output;
}

}  // namespace korvu::test
