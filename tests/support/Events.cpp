#include "support/Events.h"

#include <atomic>

#include "support/Describe.h"

namespace korvu::test {
namespace {

std::atomic<void (*)(Event)> sink;

std::string textOf() { return ""; }
std::string textOf(int number) { return describe(number); }
std::string textOf(bool flag) { return flag ? "true" : "false"; }
std::string textOf(const char* text) { return text; }
std::string textOf(int event, int id) { return describe(event) + " " + describe(id); }
std::string textOf(void*) { return "(a list object)"; }
template <class Record>
std::string textOf(Record* record) {
  return record ? describe(*record) : "null";
}
template <class Record, class Count>
std::string textOf(Record* records, Count count) {
  return describe(records, count);
}

template <int Type, class... Arguments>
void reportAs(void* handle, void (*)(Arguments...)) {
  void (*const callback)(Arguments...) = [](Arguments... arguments) {
    sink.load()({Type, textOf(arguments...)});
  };
  setCallbackHandle(handle, Type, KORVU_CALLBACK(callback));
}

template <class Shape, int... Types>
void reportAll(void* handle) {
  (reportAs<Types>(handle, Shape()), ...);
}

}  // namespace

void reportEveryCallback(void* handle, void (*to)(Event)) {
  sink = to;
  reportAll<KorvuTerminalListCallback, kOnTerminalList>(handle);
  reportAll<KorvuTerminalCallback, kOnTerminalItem>(handle);
  reportAll<KorvuTaskListCallback, kOnPlayTaskList, kOnPlayTaskStoredList>(handle);
  reportAll<KorvuTaskCallback, kOnPlayTaskById, kOnPlayTaskItem, kOnPlayTaskAdded>(handle);
  reportAll<KorvuFlagCallback, kOnPlayTaskRun, kOnPlayTaskEnd>(handle);
  reportAll<KorvuUserListCallback, kOnUserList>(handle);
  reportAll<KorvuUserCallback, kOnUserItem>(handle);
  reportAll<KorvuRegionListCallback, kOnRegionList>(handle);
  reportAll<KorvuRegionCallback, kOnRegionItem>(handle);
  reportAll<KorvuTextCallback, kOnMediaDir>(handle);
  reportAll<KorvuMicListCallback, kOnMicList>(handle);
  reportAll<KorvuMicCallback, kOnMicById, kOnMicItem>(handle);
  reportAll<KorvuSwitchPowerListCallback, kOnSwitchPowerList>(handle);
  reportAll<KorvuSwitchPowerCallback, kOnSwitchPowerItem>(handle);
  reportAll<KorvuCapListCallback, kOnCaptureList>(handle);
  reportAll<KorvuCapCallback, kOnCaptureItem>(handle);
  reportAll<KorvuFireListCallback, kOnFireList>(handle);
  reportAll<KorvuFireCallback, kOnFireItem>(handle);
  reportAll<KorvuMapsItemListCallback, kOnMapsItemList>(handle);
  reportAll<KorvuMapsItemCallback, kOnMapsItem>(handle);
  reportAll<KorvuCallStrategyListCallback, kOnCallStrategyList>(handle);
  reportAll<KorvuCallStrategyCallback, kOnCallStrategyItem>(handle);
  reportAll<KorvuSchemeListCallback, kOnSchemeList>(handle);
  reportAll<KorvuSchemeCallback, kOnSchemeItem>(handle);
  reportAll<KorvuEventCallback, kOnStopped, kOnServerConfigSpare>(handle);
  reportAll<KorvuMediaStateCallback, kOnClientTaskState>(handle);
  reportAll<KorvuFileIndexCallback, kOnClientTaskFileIndex>(handle);
  reportAll<KorvuSeekCallback, kOnClientTaskSeek>(handle);
  reportAll<KorvuPcmCallback, kOnClientTaskPcm>(handle);
  reportAll<KorvuDeletedCallback, kOnTerminalDeleted, kOnPlayTaskDeleted, kOnUserDeleted,
            kOnRegionDeleted, kOnMicDeleted, kOnSwitchPowerDeleted, kOnCaptureDeleted,
            kOnFireDeleted, kOnMapsItemDeleted, kOnCallStrategyDeleted, kOnSchemeDeleted>(handle);
}

}  // namespace korvu::test
