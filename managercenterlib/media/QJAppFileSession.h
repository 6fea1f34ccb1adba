#pragma once

#include <atomic>

#include "media/QJFileSession.h"

namespace korvu {

/// A session that the server drives: it sends as many bytes as it is granted, without regard to
/// real time or to pausing, and asks for more at the end of a file.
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
  void runBudgeted();
  void repeatReadNext();

  std::atomic<std::uint32_t> budget_ = 0;
  std::atomic<std::uint64_t> runsOwed_ = 0;
  std::atomic<bool> readNextOwed_ = false;
};

}  // namespace korvu
