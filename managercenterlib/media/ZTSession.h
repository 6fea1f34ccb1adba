#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "audio/FrameSink.h"
#include "audio/MZRFileSourceIf.h"
#include "core/support/RecursiveLock.h"
#include "managers/OwnedTask.h"
#include "media/SessionOwner.h"
#include "platform/Event.h"
#include "platform/Thread.h"

namespace korvu {

/// Streams one client task: its own thread reads frames from an audio source, in real time, and
/// hands them to the owner.
///
/// Once started, any thread may steer it. Its owner calls join() before destroying it.
class ZTSession : public FrameSink {
 public:
  explicit ZTSession(SessionOwner& owner) : owner_(owner) {}
  virtual ~ZTSession();

  /// Takes a copy of the task and opens its first source. 0 or -1.
  int prepare(const MZRTask& task);
  virtual void start();

  /// Never blocks. The thread closes the source on its way out.
  void requestStop() noexcept;
  void join() noexcept;
  /// Stops, joins and closes the source, whose capture thread calls into the session. It must
  /// happen before any part of the session is destroyed, which Deleter sees to.
  void shutdown() noexcept;
  struct Deleter {
    void operator()(ZTSession* session) const noexcept;
  };
  bool hasEnded() const { return ended_; }
  bool ownsCurrentThread() const { return threadId_ == platform::currentThreadId(); }

  // Steering: 0 or -1.
  int resume();
  int pause();
  int nextFile();
  int previousFile();
  int playFileAt(int index);
  int openFilePath(const char* path);
  virtual int selectFile(int index) { return playFileAt(index); }

  void setSourceSampleRate(int rate);
  void setTalkMode(bool talk) { talk_ = talk; }
  const MZRTask& getTask() const { return task_.record; }

  void deliverFrame(const char* data, int len) override;
  void notifyFrameReady() override { wake(); }
  bool isPaused() const override { return paused_; }
  bool isStopping() const override { return stopping_; }

 protected:
  /// The pause between two reads that are not paced, which is all that throttles them.
  static constexpr std::chrono::milliseconds kTurnPause{1};

  /// The thread's work.
  virtual void run() { runPaced(); }

  /// What to do when the source has run out; false ends the sending. No lock is held. Here: go on
  /// with the next file that opens.
  virtual bool onSourceEnd();

  /// Whether a file that the host opens waits for the thread to take it on, with takeChosenFile(),
  /// rather than taking the place of the one being read at once.
  virtual bool choosesAhead() const { return false; }
  /// For the thread: goes on with the file that the host has chosen meanwhile, if any.
  void takeChosenFile();

  bool isCapture() const { return task_.record.type == kTaskClientCapture; }
  void reportFileIndex(int index) { owner_.notifyFileIndex(index, *this); }
  void wake() { wake_.signal(); }

  // For the session's thread.
  /// Returns the frame's duration in microseconds, or kEndOfSource.
  int readFrame();
  /// Delivers the frame just read and returns its length.
  int sendFrame();
  void sleepFor(platform::Clock::duration time);
  void waitForWork();

  SessionOwner& owner_;

 private:
  std::unique_ptr<MZRFileSourceIf> createSource();
  void closeSource() noexcept;
  void runPaced();
  bool hasSource() const;
  bool stepBack();

  struct OpenFile {
    std::unique_ptr<MZRFileSourceIf> source;
    char** frameData = nullptr;
    std::int32_t* frameLength = nullptr;
    int index = 0;  ///< In the task's list.
  };

  // With lock_ held.
  /// Opens the task's file at `index`, or what a task without files reads. `ahead`: as the chosen
  /// file, leaving the current one as it is.
  bool openAt(int index, bool ahead);
  bool openPath(const char* path, int index, bool ahead);
  /// Tries the file at `index`, then its neighbours in `direction`, all the way round.
  bool openFrom(int index, int direction);
  /// Where the host's next step starts from.
  int chosenIndex() const { return chosen_ ? chosen_->index : current_.index; }

  OwnedTask task_;  // Not changed after prepare(), and neither is live_.
  bool live_ = false;

  std::atomic<bool> talk_ = false;
  std::atomic<bool> paused_ = false;
  std::atomic<bool> resumed_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> ended_ = false;
  std::atomic<platform::ThreadId> threadId_ = 0;
  platform::Event wake_{platform::Event::Timing::kPrecise};
  platform::Thread thread_;

  // The thread's own copy: a host may open another file while this one is being sent.
  std::vector<char> frame_;

  mutable RecursiveLock lock_;
  // Guarded by lock_.
  OpenFile current_;                ///< The one the thread reads.
  std::optional<OpenFile> chosen_;  ///< Opened since by the host, where choosesAhead().
};

}  // namespace korvu
