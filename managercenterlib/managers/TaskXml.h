#pragma once

#include "core/protocol/XmlReader.h"
#include "core/protocol/XmlWriter.h"
#include "korvu/korvu.h"

namespace korvu {

// The one XML shape of a task. A family chooses only the element's name.

/// What a received file's two texts are cut to, terminator included; their fields are wider.
inline constexpr std::size_t kFileTextSize = 256;

MZRTask readTaskElement(const XmlReader& element, ArrayStore& arrays);
MZRTask readTaskAttributes(const XmlReader& element, ArrayStore& arrays);
MZRExecTime readExecTime(const XmlReader& element);
MZRFile readFile(const XmlReader& element);
std::int32_t readTerminalId(const XmlReader& element);

/// Refuses the body when one of the task's arrays is missing.
XmlWriter writeTaskElement(const char* name, const MZRTask& task);

}  // namespace korvu
