#include "media/QJAppFileSession.h"

namespace korvu {
namespace {

constexpr int kFirstBudget = 1048576;
constexpr std::chrono::seconds kReadNextLimit(20);
constexpr std::chrono::milliseconds kReadNextInterval(10);

}  // namespace

void QJAppFileSession::start() {
  startBudgeted(kFirstBudget);
  QJFileSession::start();
}

int QJAppFileSession::selectFile(int index) {
  owner_.requestNext();
  return playFileAt(index);
}

void QJAppFileSession::startBudgeted(int bytes) {
  budget_ = static_cast<std::uint32_t>(bytes);
  ++runsOwed_;
  wake();
}

void QJAppFileSession::run() {
  while (!isStopping()) {
    if (readNextOwed_.exchange(false)) {
      repeatReadNext();
    } else if (endsOwed_ > 0) {
      --endsOwed_;
      endFile();
    } else if (runsOwed_ > 0) {
      --runsOwed_;
      takeChosenFile();
      runBudgeted();
    } else {
      waitForWork();
    }
  }
}

// The frame that takes the count past the budget is still sent.
void QJAppFileSession::runBudgeted() {
  for (std::uint64_t sent = 0; sent <= budget_ && !isStopping(); sleepFor(kTurnPause)) {
    if (readFrame() != MZRFileSourceIf::kEndOfSource) {
      sent += static_cast<std::uint64_t>(sendFrame());
    } else if (!onSourceEnd()) {
      return;
    }
  }
}

bool QJAppFileSession::onSourceEnd() {
  if (isCapture()) return true;
  if (ownsCurrentThread()) {
    endFile();
  } else {
    ++endsOwed_;  // The host's, for after the run.
    wake();
  }
  return false;
}

void QJAppFileSession::endFile() {
  // A host that asks for the next file while it hears of this end asks for what follows anyway.
  if (endingFile_) return;
  endingFile_ = true;
  reportFileIndex(0);
  endingFile_ = false;
  // Tried again from the loop, between turns that a stop can end.
  if (!isStopping() && owner_.requestReadNext() == kResultBusy) {
    readNextOwed_ = true;
    wake();
  }
}

void QJAppFileSession::repeatReadNext() {
  const platform::Deadline deadline = platform::after(kReadNextLimit);
  do {
    sleepFor(kReadNextInterval);
  } while (!isStopping() && platform::Clock::now() < deadline &&
           owner_.requestReadNext() == kResultBusy);
}

}  // namespace korvu
