#pragma once

#include <windows.h>

#include <mmdeviceapi.h>
#include <mmreg.h>

#include "platform/windows/CaptureLink.h"

namespace korvu::platform {

/// Initialises COM for the calling thread, and runs loopbackCaptureLoop().
void loopbackCaptureThread(CaptureLink& link, std::int32_t rate, EDataFlow endpoint = eRender);

// Both loops need COM, and run until they are told to stop or a call fails.

/// Records at `rate` what the default render endpoint plays, or the default capture endpoint hears.
HRESULT loopbackCaptureLoop(CaptureLink& link, std::int32_t rate, EDataFlow endpoint);

/// Plays silence on the default render endpoint, and shows the link each stretch that it queues.
HRESULT renderLoop(CaptureLink& link);

/// Rewrites a floating-point format as 16-bit PCM. False, and no change, for any other.
bool forcePcm16Format(WAVEFORMATEX* format);

/// Hands the link the first channel of a packet of 16-bit frames, given the packet's buffer flags.
void onCapturedPacket(CaptureLink& link, const BYTE* data, UINT32 frames, WORD channels,
                      DWORD flags);

}  // namespace korvu::platform
