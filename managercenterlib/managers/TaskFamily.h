#pragma once

#include "core/protocol/RequestType.h"
#include "core/protocol/ZTMsgCheck.h"
#include "korvu/korvu.h"

namespace korvu {

/// The root elements by which a family knows its bodies.
struct TaskBodyKinds {
  MessageKind item;
  MessageKind list;
  MessageKind deletion;
};

/// A family's request codes.
struct TaskRequests {
  RequestType list, get, add, run, end, update, remove;

  /// Most families have just these seven, in this order.
  static constexpr TaskRequests from(RequestType first) {
    return {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6};
  }
};

/// All that tells one family of tasks from another.
struct TaskFamily {
  const char* listDataName;
  const char* itemDataName;  ///< Also the Data of a pushed task and the Type of a pushed deletion.
  const char* terminalDataName;
  const char* listElementName;
  const char* itemElementName;
  std::int32_t taskType;
  TaskBodyKinds kinds;
  TaskRequests requests;
  const TaskFamily* alsoReads = nullptr;  ///< A family whose element names are accepted too.
};

inline constexpr TaskBodyKinds kPlayTaskBodies{MessageKind::Task, MessageKind::TaskList,
                                               MessageKind::DeletePlayTask};
inline constexpr TaskBodyKinds kAmpTaskBodies{MessageKind::AmpTask, MessageKind::AmpTaskList,
                                              MessageKind::DeleteAmpTask};
inline constexpr TaskBodyKinds kPowerTaskBodies{MessageKind::PowerTask, MessageKind::PowerTaskList,
                                                MessageKind::DeletePowerTask};

// clang-format off
inline constexpr TaskFamily kPlayTasks{
    "TaskList", "Task", "TaskTerminal", "TaskList", "Task",
    kTaskPlay, kPlayTaskBodies,
    {RequestType::kPlayTaskList, RequestType::kPlayTaskGet, RequestType::kPlayTaskAdd,
     RequestType::kPlayTaskStart, RequestType::kPlayTaskStop, RequestType::kPlayTaskUpdate,
     RequestType::kPlayTaskDelete}};
inline constexpr TaskFamily kAmpTasks{
    "AmpTaskList", "AmpTask", "AmpTaskTerminal", "AmpTaskList", "AmpTask",
    kTaskAmp, kAmpTaskBodies, TaskRequests::from(RequestType::kAmpTaskList)};
inline constexpr TaskFamily kPowerTasks{
    "PowerTaskList", "PowerTask", "PowerTaskTerminal", "PowerTaskList", "PowerTask",
    kTaskPower, kPowerTaskBodies, TaskRequests::from(RequestType::kPowerTaskList)};
inline constexpr TaskFamily kQuickTasks{
    "QuickTaskList", "QuickTask", "TaskTerminal", "TaskList", "Task",
    kTaskPlay, kPlayTaskBodies, TaskRequests::from(RequestType::kQuickTaskList)};
inline constexpr TaskFamily kTouchPlayTasks{
    "TouchSvrPlayTaskList", "TouchSvrPlayTask", "TaskTerminal", "TaskList", "Task",
    kTaskTouchPlay, kPlayTaskBodies, TaskRequests::from(RequestType::kTouchPlayTaskList)};
// The server takes the list's name as the Data of single tasks too.
inline constexpr TaskFamily kTouchAmpTasks{
    "TouchSvrAmpTaskList", "TouchSvrAmpTaskList", "AmpTaskTerminal", "AmpTaskList", "AmpTask",
    kTaskTouchAmp, kAmpTaskBodies, TaskRequests::from(RequestType::kTouchAmpTaskList)};
inline constexpr TaskFamily kTouchPowerTasks{
    "PowerTaskList", "PowerTask", "PowerTaskTerminal", "TouchSvrPowerTaskList", "TouchSvrPowerTask",
    kTaskTouchPower, kPowerTaskBodies, TaskRequests::from(RequestType::kTouchPowerTaskList),
    &kPowerTasks};
// clang-format on

}  // namespace korvu
