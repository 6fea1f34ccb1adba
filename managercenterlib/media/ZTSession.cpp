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
  OpenFile current;
  std::optional<OpenFile> chosen;
  {
    const LockGuard guard(&lock_);
    current = std::move(current_);
    chosen = std::move(chosen_);
  }
  // Without the lock, since closing a sound device takes a moment.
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
    current_.source = createSource();
    live_ = current_.source->isLive();
    current_.source->setSampleRate(own.sample);
    if (!openAt(own.fileIndex, false)) return -1;
    dataSize = current_.source->getDataSize();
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
  const int duration = current_.source->readFrame();
  if (duration != MZRFileSourceIf::kEndOfSource)
    frame_.assign(*current_.frameData, *current_.frameData + *current_.frameLength);
  return duration;
}

void ZTSession::takeChosenFile() {
  OpenFile done;  // Closed once the lock is released.
  const LockGuard guard(&lock_);
  if (!chosen_) return;
  done = std::exchange(current_, std::move(*chosen_));
  chosen_.reset();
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
  return current_.source != nullptr;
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
  return path && openPath(path, chosenIndex(), choosesAhead()) ? 0 : -1;
}

void ZTSession::setSourceSampleRate(int rate) {
  const LockGuard guard(&lock_);
  if (current_.source) current_.source->setSampleRate(rate);
}

bool ZTSession::onSourceEnd() {
  if (isCapture()) return true;
  int index = 0;
  int dataSize = 0;
  {
    const LockGuard guard(&lock_);
    if (!openFrom(chosenIndex() + 1, +1)) return false;
    index = chosenIndex();
    dataSize = current_.source->getDataSize();
  }
  owner_.resetFecEncoder(ZTClientFec::kSymbolBytes, dataSize);
  reportFileIndex(index);
  return true;
}

bool ZTSession::stepBack() {
  int index = 0;
  {
    const LockGuard guard(&lock_);
    if (!openFrom(chosenIndex() - 1, -1)) return false;
    index = chosenIndex();
  }
  reportFileIndex(index);
  return true;
}

bool ZTSession::openFrom(int index, int direction) {
  const int count = task_.record.fileCount;
  for (int tried = 0; tried < count && !stopping_; ++tried) {
    if (openAt((index + direction * tried + count) % count, choosesAhead())) return true;
  }
  return false;
}

bool ZTSession::openAt(int index, bool ahead) {
  const MZRTask& task = task_.record;
  if (task.type != kTaskClientFile && task.type != kTaskClientApp)
    return openPath(nullptr, index, ahead);
  return index < task.fileCount &&
         openPath(std::string(fieldText(task.files[index].path)).c_str(), index, ahead);
}

bool ZTSession::openPath(const char* path, int index, bool ahead) {
  if (!current_.source) return false;
  // Only tasks of files choose ahead, and their files are MP3.
  OpenFile fresh{ahead ? std::make_unique<MZRFileSource>() : nullptr};
  if (ahead) fresh.source->setSampleRate(task_.record.sample);
  OpenFile& file = ahead ? fresh : current_;
  if (file.source->open(path, 0, &file.frameData, &file.frameLength) != 0) return false;
  file.index = index;
  if (ahead) chosen_ = std::move(fresh);
  return true;
}

}  // namespace korvu
