#pragma once

#include <windows.h>

#include <mmsystem.h>

#include "platform/windows/CaptureLink.h"

namespace korvu::platform {

WAVEFORMATEX monoPcm16Format(std::int32_t rate);

/// Records from the default wave-in device until it is told to stop or the device fails.
void waveInCaptureLoop(CaptureLink& link, std::int32_t rate);

}  // namespace korvu::platform
