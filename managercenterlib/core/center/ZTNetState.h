#pragma once

#include <cstdint>

#include "core/connection/ZTNetManage.h"

namespace korvu {

/// One stage of a connection's life. The run loop has the current one take a step in every pass, so
/// all of it belongs to the run thread. Times are in nowSeconds().
class ZTNetState {
 public:
  explicit ZTNetState(ZTNetManage& owner) : owner_(owner) { resetTimers(); }
  virtual ~ZTNetState() = default;

  virtual void handle() = 0;

  /// When handle() next has something to do, unless a message arrives first.
  virtual platform::Deadline nextDeadline() const;

 protected:
  static constexpr int kSendIntervalSeconds = 20;

  void setNextSendTime(std::int64_t seconds) { nextSendTime_ = seconds; }
  void setLastActivity(std::int64_t seconds) { lastActivity_ = seconds; }
  bool isSendDue() const;
  bool isIdleTimedOut() const;
  void resetTimers();
  void stopOwner() { owner_.requestStop(); }

  ZTNetManage& owner_;

 private:
  std::int64_t nextSendTime_ = 0;
  std::int64_t lastActivity_ = 0;
};

}  // namespace korvu
