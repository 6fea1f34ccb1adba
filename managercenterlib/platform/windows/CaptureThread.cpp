#include "platform/windows/CaptureThread.h"

#include "platform/windows/KeepLoaded.h"

namespace korvu::platform {
namespace {

constexpr std::chrono::seconds kStopTimeout(1);

}  // namespace

std::unique_ptr<SoundCapture> CaptureThread::start(Loop loop, Listener listener,
                                                   Cancelled cancelled) {
  const Deadline deadline = after(kStartTimeout);
  auto capture = std::make_unique<CaptureThread>(std::move(loop), std::move(listener));
  if (!capture->link_->waitUntilStarted(deadline, cancelled)) return nullptr;
  return capture;
}

CaptureThread::CaptureThread(Loop loop, Listener listener)
    : link_(std::make_shared<CaptureLink>(std::move(listener))),
      thread_([link = link_, run = std::move(loop)] {
        try {
          run(*link);
        } catch (...) {
          // The same to the owner as a device that has failed.
        }
        link->reportEnded();
      }) {}

CaptureThread::~CaptureThread() {
  link_->requestStop();
  if (link_->waitUntilEnded(after(kStopTimeout))) {
    thread_.join();
  } else {
    // It is stuck in the driver.
    keepLibraryLoaded();
    thread_.detach();
  }
}

}  // namespace korvu::platform
