// setCallbackHandle, as a table from the CallbackType to an argument of one of the centre's
// setters.

#include "core/exports/Forward.h"
#include "korvu/korvu.h"

namespace korvu {
namespace {

// Becomes whichever function pointer a setter's parameter is.
struct HostFunction {
  template <class... Parameters>
  using Pointer = void (*)(Parameters...);

  template <class... Parameters>
  operator Pointer<Parameters...>() const {
    return reinterpret_cast<Pointer<Parameters...>>(address);
  }

  void* address;
};

// Every setter with several arguments is called, and gets null, which keeps what is set, for all
// but the host's own type.
void route(ZTManageCenter& center, int type, void* callback) {
  const auto on = [&](CallbackType slot) {
    return HostFunction{slot == type ? callback : nullptr};
  };
  center.setTerminalCallbacks(on(kOnTerminalList), on(kOnTerminalDeleted), on(kOnTerminalItem));
  center.setPlayTaskCallbacks(on(kOnPlayTaskList), on(kOnPlayTaskDeleted), on(kOnPlayTaskRun),
                              on(kOnPlayTaskEnd), on(kOnPlayTaskItem), on(kOnPlayTaskAdded),
                              on(kOnPlayTaskById), on(kOnPlayTaskStoredList));
  center.setUserCallbacks(on(kOnUserList), on(kOnUserDeleted), on(kOnUserItem));
  center.setRegionCallbacks(on(kOnRegionList), on(kOnRegionDeleted), on(kOnRegionItem));
  center.setMediaDirCallbacks(on(kOnMediaDir), on(kOnServerConfigSpare), nullptr);
  center.setMicCallbacks(on(kOnMicList), on(kOnMicById), on(kOnMicDeleted), on(kOnMicItem));
  center.setSwitchPowerCallbacks(on(kOnSwitchPowerList), on(kOnSwitchPowerDeleted),
                                 on(kOnSwitchPowerItem));
  center.setCapCallbacks(on(kOnCaptureList), on(kOnCaptureDeleted), on(kOnCaptureItem));
  center.setStoppedCallback(on(kOnStopped));
  center.setFireCallbacks(on(kOnFireList), nullptr, on(kOnFireDeleted), on(kOnFireItem));
  center.setMapsItemCallbacks(on(kOnMapsItemList), on(kOnMapsItem), on(kOnMapsItemDeleted));
  center.setCallStrategyCallbacks(on(kOnCallStrategyList), on(kOnCallStrategyDeleted),
                                  on(kOnCallStrategyItem));
  center.setSchemeCallbacks(on(kOnSchemeList), nullptr, on(kOnSchemeItem), on(kOnSchemeDeleted));

  // These four store null too.
  if (type == kOnClientTaskState) center.setClientStateCallback(HostFunction{callback});
  if (type == kOnClientTaskFileIndex) center.setClientFileIndexCallback(HostFunction{callback});
  if (type == kOnClientTaskSeek) center.setClientSeekCallback(HostFunction{callback});
  if (type == kOnClientTaskPcm) center.setClientPcmCallback(HostFunction{callback});
}

}  // namespace
}  // namespace korvu

int setCallbackHandle(void* handle, int callbackType, void* callback) {
  if (callbackType < kOnTerminalList || callbackType > kOnSchemeDeleted) return kResultInvalid;
  return korvu::withCenter(handle, korvu::route, callbackType, callback);
}
