#include "platform/windows/WaveInDevice.h"

namespace korvu::platform {

WaveInDevice::~WaveInDevice() { WaveInDevice::close(); }

HRESULT WaveInDevice::open(UINT deviceId, const WAVEFORMATEX* format) {
  if (isOpen()) return E_ACCESSDENIED;
  HWAVEIN device = nullptr;
  const HRESULT result = mmresultToHresult(
      waveInOpen(&device, deviceId, format, reinterpret_cast<DWORD_PTR>(&driverCallback),
                 reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION));
  if (SUCCEEDED(result)) handle_ = device;
  return enter(State::kOpen, result);
}

HRESULT WaveInDevice::close() {
  if (!isOpen()) return S_FALSE;
  stop();
  const HRESULT result = mmresultToHresult(waveInClose(handle_));
  if (SUCCEEDED(result)) {
    handle_ = nullptr;
    const std::lock_guard guard(rotationMutex_);
    held_.clear();
  }
  return enter(State::kClosed, result);
}

HRESULT WaveInDevice::start() {
  if (!isOpen()) return E_HANDLE;
  std::vector<WAVEHDR*> held;
  {
    const std::lock_guard guard(rotationMutex_);
    holding_ = false;
    held.swap(held_);
  }
  for (WAVEHDR* header : held) addBuffer(header);
  return enter(State::kStarted, mmresultToHresult(waveInStart(handle_)));
}

HRESULT WaveInDevice::stop() {
  const HRESULT result = enter(State::kOpen, reset());
  return FAILED(result) ? result : mmresultToHresult(waveInStop(handle_));
}

HRESULT WaveInDevice::reset() {
  if (!isOpen()) return E_HANDLE;
  {
    const std::lock_guard guard(rotationMutex_);
    holding_ = true;
  }
  return mmresultToHresult(waveInReset(handle_));
}

HRESULT WaveInDevice::pause() { return enter(State::kPaused, reset()); }

HRESULT WaveInDevice::getPosition(MMTIME* time) {
  return mmresultToHresult(waveInGetPosition(handle_, time, sizeof *time));
}

HRESULT WaveInDevice::addBuffer(WAVEHDR* header) {
  return mmresultToHresult(waveInAddBuffer(handle_, header, sizeof *header));
}

HRESULT WaveInDevice::prepareHeader(WAVEHDR* header) {
  return mmresultToHresult(waveInPrepareHeader(handle_, header, sizeof *header));
}

HRESULT WaveInDevice::unprepareHeader(WAVEHDR* header) {
  const HRESULT result = mmresultToHresult(waveInUnprepareHeader(handle_, header, sizeof *header));
  const std::lock_guard guard(rotationMutex_);
  if (SUCCEEDED(result)) std::erase(held_, header);
  return result;
}

HRESULT WaveInDevice::setListener(Listener* listener) {
  if (!listener) {
    listener_ = nullptr;
    return E_ACCESSDENIED;
  }
  Listener* none = nullptr;
  return listener_.compare_exchange_strong(none, listener) ? S_OK : E_ACCESSDENIED;
}

void WaveInDevice::onBufferDone(UINT message, WAVEHDR* header) {
  if (Listener* listener = listener_) listener->onBufferDone(this, message, header);
  const std::lock_guard guard(rotationMutex_);
  if (holding_) {
    held_.push_back(header);
  } else {
    addBuffer(header);
  }
}

void CALLBACK WaveInDevice::driverCallback(HWAVEIN, UINT message, DWORD_PTR instance,
                                           DWORD_PTR header, DWORD_PTR) noexcept {
  if (message != WIM_DATA || instance == 0) return;
  try {
    reinterpret_cast<WaveInDevice*>(instance)->onBufferDone(message,
                                                            reinterpret_cast<WAVEHDR*>(header));
  } catch (...) {
    // The buffer leaves the rotation.
  }
}

HRESULT WaveInDevice::enter(State state, HRESULT result) {
  if (SUCCEEDED(result)) state_ = state;
  return result;
}

HRESULT mmresultToHresult(std::int32_t result) { return HRESULT_FROM_WIN32(result); }

UINT waveInDeviceCount() { return waveInGetNumDevs(); }

HRESULT waveInDeviceCaps(UINT deviceId, WAVEINCAPSA* caps) {
  return mmresultToHresult(waveInGetDevCapsA(deviceId, caps, sizeof *caps));
}

void enumerateWaveInDevices() {
  WAVEINCAPSA caps;
  for (UINT id = 0, count = waveInDeviceCount(); id < count; ++id) waveInDeviceCaps(id, &caps);
}

}  // namespace korvu::platform
