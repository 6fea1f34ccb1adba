#pragma once

#include <memory>
#include <string>

namespace korvu::test {

/// Makes standard output, the C runtime's and the system's, a pipe until this is destroyed. While
/// the pipe is full, nothing may print, the test included: a failed check would block it.
class PipedOutput {
 public:
  enum class Reader {
    kReads,  ///< An empty pipe, whose output `read` gives.
    kIdle,   ///< A full pipe that nobody reads: a write waits for ever.
    kGone,   ///< A full pipe whose reader has closed it: a write fails, or raises a signal.
  };

  /// How the system ends a line of text.
  static const char* const kLineEnd;

  explicit PipedOutput(Reader reader);
  ~PipedOutput();
  PipedOutput(const PipedOutput&) = delete;
  PipedOutput& operator=(const PipedOutput&) = delete;

  /// What has come through since the last time, without waiting.
  std::string read() const;

 private:
  struct Ends;
  const std::unique_ptr<Ends> ends_;
};

}  // namespace korvu::test
