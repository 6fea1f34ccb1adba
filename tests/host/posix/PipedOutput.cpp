/*
 * Sends the process's standard output into a pipe while the object lives, optionally one already
 * full or without a reader, and restores the usual descriptor on destruction.
 */
#include "host/PipedOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace korvu::test {

const char* const PipedOutput::kLineEnd = "\n";

struct PipedOutput::Ends {
  int reader = -1;
  int writer = -1;
  int usual = -1;
};

PipedOutput::PipedOutput(Reader reader) : ends_(std::make_unique<Ends>()) {
  int ends[2] = {-1, -1};
  pipe2(ends, O_NONBLOCK);
  ends_->reader = ends[0];
  ends_->writer = ends[1];
  if (reader != Reader::kReads) {
    const char filler[256] = {};
    // Blocks of 256 fill most of the pipe, then single bytes take what room is left.
    for (const std::size_t size : {sizeof filler, std::size_t{1}}) {
      while (write(ends_->writer, filler, size) > 0) {
      }
    }
  }
  // Only the write end waits from here on; read() still returns once the pipe is empty.
  fcntl(ends_->writer, F_SETFL, 0);
  if (reader == Reader::kGone) close(std::exchange(ends_->reader, -1));
  // Text buffered earlier must reach the usual output, not the pipe.
  std::fflush(stdout);
  ends_->usual = dup(STDOUT_FILENO);
  dup2(ends_->writer, STDOUT_FILENO);
}

PipedOutput::~PipedOutput() {
  if (ends_->reader >= 0) close(ends_->reader);
  dup2(ends_->usual, STDOUT_FILENO);
  close(ends_->usual);
  close(ends_->writer);
  std::clearerr(stdout);
}

std::string PipedOutput::read() const {
  std::string output;
  char buffer[256];
  for (ssize_t size; (size = ::read(ends_->reader, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(size));
  }
  return output;
}

}  // namespace korvu::test
