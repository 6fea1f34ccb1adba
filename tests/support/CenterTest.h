#pragma once

#include "core/center/ZTManageCenter.h"
#include "core/connection/HandleRegistry.h"
#include "support/HostTest.h"
#include "support/TestClock.h"

namespace korvu::test {

/// A host that can also reach behind its handle, and for which time passes only when it says.
class CenterTest : public HostTest {
 protected:
  void letSecondPass() override { advance(1); }
  void advance(int seconds) { clock_.advance(std::chrono::seconds(seconds)); }

  FrozenClock clock_;
  const std::shared_ptr<ZTManageCenter> center_ =
      std::static_pointer_cast<ZTManageCenter>(HandleRegistry::getInstance().find(handle()));
};

class LoggedInCenterTest : public CenterTest {
 protected:
  void SetUp() override { logIn(); }
};

}  // namespace korvu::test
