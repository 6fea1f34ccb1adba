#pragma once

#include <atomic>

#include "media/QJFileSession.h"

namespace korvu {

/// A session that the server drives: it sends as many bytes as it is granted, without regard to
/// real time or to pausing, and asks for more at the end of a file.
///
/// What the host asks for while a run of granted bytes goes on follows that run, so that the server
/// hears all of it before anything else: the file that the host chooses is sent from the next run
/// on, and the end of a file that it asks for is reported and told to the server once the run is
/// done. Neither waits for the run.
class QJAppFileSession final : public QJFileSession {
 public:
  using QJFileSession::QJFileSession;

  void start() override;
  int selectFile(int index) override;

  /// Queues one more run. A run that is going takes on the new budget too.
  void startBudgeted(int bytes);

 private:
  void run() override;
  bool onSourceEnd() override;
  bool choosesAhead() const override { return true; }
  void runBudgeted();
  void endFile();
  void repeatReadNext();

  std::atomic<std::uint32_t> budget_ = 0;
  std::atomic<std::uint64_t> runsOwed_ = 0;
  std::atomic<std::uint64_t> endsOwed_ = 0;  // Asked for by the host.
  std::atomic<bool> readNextOwed_ = false;
  // Only the session's own thread ends a file. A member rather than a thread_local, which on
  // Windows opens handles that stay for as long as the process, and again each time the library is
  // loaded.
  bool endingFile_ = false;
};

}  // namespace korvu
