#pragma once

#include "core/center/ZTNetState.h"

namespace korvu {

/// Connects, once.
class ZTInitNetHandle : public ZTNetState {
 public:
  using ZTNetState::ZTNetState;

  void handle() override {
    if (owner_.connect() == kResultOk) {
      owner_.enterLoginState();
    } else {
      stopOwner();
    }
  }
};

}  // namespace korvu
