#include "media/ZTSession.h"

#include <algorithm>
#include <string>

#include "audio/MZRFileSource.h"
#include "audio/Pacer.h"
#include "audio/ZTMp3LoopbackRecordingSource.h"
#include "core/support/Guarded.h"
#include "core/support/Text.h"
#include "media/ZTClientFec.h"

namespace korvu {
namespace {

using platform::Clock;

constexpr std::uint16_t kLoopbackSampleRate = 44100;
// Whatever gives an idle session work also wakes it, so this is only a backstop.
constexpr std::chrono::seconds kIdleLimit(1);

}  // namespace

ZTSession::~ZTSession() { shutdown(); }

void ZTSession::shutdown() noexcept {
  requestStop();
  join();
  closeSource();  // A session that never started still has its source.
}

void ZTSession::closeSource() noexcept {
  std::unique_ptr<MZRFileSourceIf> source;
  {
    const LockGuard guard(&lock_);
    source = std::move(source_);
  }
  source.reset();  // Without the lock, since closing a sound device takes a moment.
}

void ZTSession::Deleter::operator()(ZTSession* session) const noexcept {
  session->shutdown();
  std::default_delete<ZTSession>()(session);
}

// ---- Life ----

int ZTSession::prepare(const MZRTask& task) {
  task_.copyFrom(task);
  MZRTask& own = task_.record;
  if (own.fileCount > 0 && own.fileIndex >= own.fileCount)
    own.fileIndex = static_cast<std::uint16_t>(own.fileCount - 1);
  int dataSize = 0;
  {
    const LockGuard guard(&lock_);
    index_ = own.fileIndex;
    source_ = createSource();
    live_ = source_->isLive();
    source_->setSampleRate(own.sample);
    if (!openCurrent()) return -1;
    dataSize = source_->getDataSize();
  }
  owner_.resetFecEncoder(ZTClientFec::kSymbolBytes, dataSize);
  return 0;
}

std::unique_ptr<MZRFileSourceIf> ZTSession::createSource() {
  MZRTask& task = task_.record;
  setTalkMode(isCapture() && !task.elm);
  if (task.elm && (isCapture() || task.type == kTaskClientFile)) {
    task.sample = kLoopbackSampleRate;
    if (isCapture()) return std::make_unique<ZTLoopbackRecordingSource>(this);
    return std::make_unique<ZTMp3LoopbackRecordingSource>(this);
  }
  if (isCapture()) return std::make_unique<ZTWaveInSource>(this);
  return std::make_unique<MZRFileSource>();
}

void ZTSession::start() {
  thread_ = platform::Thread([this] {
    threadId_ = platform::currentThreadId();
    guarded([this] { run(); });

    // Closing a sound device takes a moment, which is spent here rather than in whoever stopped us.
    closeSource();
    threadId_ = 0;
    ended_ = true;
  });
}

void ZTSession::requestStop() noexcept {
  stopping_ = true;
  wake();
}

void ZTSession::join() noexcept { thread_.join(); }

// ---- Sending ----

void ZTSession::runPaced() {
  Pacer pacer;
  platform::Deadline due;
  while (!stopping_) {
    if (paused_) {
      waitForWork();
    } else if (resumed_.exchange(false)) {
      pacer.restart();
      due = {};
    } else if (Clock::now() < due) {
      wake_.waitUntil(due);
    } else if (const int duration = readFrame(); duration == MZRFileSourceIf::kEndOfSource) {
      pacer.restart();  // The time until the next file is not lag to be made up.
      if (!onSourceEnd()) return;
      due = platform::after(kTurnPause);
    } else if (live_ && frame_.empty()) {
      waitForWork();
    } else {
      // Live sound is paced by its arrival: the next read either finds more or waits for it.
      due = live_ ? platform::Deadline{}
                  : platform::after(pacer.paceDelay(Clock::duration(duration)));
      sendFrame();
    }
  }
}

int ZTSession::readFrame() {
  const LockGuard guard(&lock_);
  const int duration = source_->readFrame();
  if (duration != MZRFileSourceIf::kEndOfSource)
    frame_.assign(*frameData_, *frameData_ + *frameLength_);
  return duration;
}

int ZTSession::sendFrame() {
  const auto length = static_cast<int>(frame_.size());
  deliverFrame(frame_.data(), length);
  return length;
}

void ZTSession::deliverFrame(const char* data, int len) {
  if (talk_) {
    owner_.sendTalkData(data, len, this);
  } else {
    owner_.sendMediaData(data, len, this);
  }
}

void ZTSession::sleepFor(Clock::duration time) {
  const platform::Deadline end = platform::after(time);
  while (!stopping_ && wake_.waitUntil(end)) {
  }
}

void ZTSession::waitForWork() { wake_.waitUntil(platform::after(kIdleLimit)); }

// ---- Steering ----

bool ZTSession::hasSource() const {
  const LockGuard guard(&lock_);
  return source_ != nullptr;
}

int ZTSession::resume() {
  if (isCapture() || !hasSource()) return -1;
  // Only a pause has its pace to start afresh; a stream that plays keeps it.
  if (paused_) {
    resumed_ = true;  // Before the pause ends, so that the thread cannot miss it.
    paused_ = false;
  }
  wake();
  return 0;
}

int ZTSession::pause() {
  if (isCapture() || !hasSource()) return -1;
  paused_ = true;
  return 0;
}

int ZTSession::nextFile() {
  if (isCapture() || !hasSource()) return -1;
  onSourceEnd();
  return 0;
}

int ZTSession::previousFile() { return !isCapture() && stepBack() ? 0 : -1; }

int ZTSession::playFileAt(int index) {
  if (isCapture()) return 0;
  if (index < 0 || index >= task_.record.fileCount) return -1;
  const LockGuard guard(&lock_);
  return openFrom(index, +1) ? 0 : -1;
}

int ZTSession::openFilePath(const char* path) {
  if (isCapture()) return 0;
  const LockGuard guard(&lock_);
  return path && openPath(path) ? 0 : -1;
}

void ZTSession::setSourceSampleRate(int rate) {
  const LockGuard guard(&lock_);
  if (source_) source_->setSampleRate(rate);
}

bool ZTSession::onSourceEnd() {
  if (isCapture()) return true;
  int index = 0;
  int dataSize = 0;
  {
    const LockGuard guard(&lock_);
    if (!openFrom(index_ + 1, +1)) return false;
    index = index_;
    dataSize = source_->getDataSize();
  }
  owner_.resetFecEncoder(ZTClientFec::kSymbolBytes, dataSize);
  reportFileIndex(index);
  return true;
}

bool ZTSession::stepBack() {
  int index = 0;
  {
    const LockGuard guard(&lock_);
    if (!openFrom(index_ - 1, -1)) return false;
    index = index_;
  }
  reportFileIndex(index);
  return true;
}

bool ZTSession::openFrom(int index, int direction) {
  const int count = task_.record.fileCount;
  for (int tried = 0; tried < count && !stopping_; ++tried) {
    index_ = (index + direction * tried + count) % count;
    if (openCurrent()) return true;
  }
  return false;
}

bool ZTSession::openCurrent() {
  const MZRTask& task = task_.record;
  if (task.type != kTaskClientFile && task.type != kTaskClientApp) return openPath(nullptr);
  return index_ < task.fileCount &&
         openPath(std::string(fieldText(task.files[index_].path)).c_str());
}

bool ZTSession::openPath(const char* path) {
  return source_ && source_->open(path, 0, &frameData_, &frameLength_) == 0;
}

}  // namespace korvu
