#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Mutex.h"
#include "platform/windows/IWaveDevice.h"

namespace korvu::platform {

class WaveInDevice : public IWaveDevice {
 public:
  virtual ~WaveInDevice();

  bool isOpen() const override { return handle_ != nullptr; }
  HANDLE handle() const override { return isOpen() ? handle_.load() : INVALID_HANDLE_VALUE; }
  State state() const override { return state_; }
  HRESULT open(UINT deviceId, const WAVEFORMATEX* format) override;
  HRESULT close() override;
  HRESULT start() override;
  HRESULT stop() override;
  HRESULT reset() override;
  HRESULT pause() override;
  HRESULT getPosition(MMTIME* time) override;
  HRESULT addBuffer(WAVEHDR* header) override;
  HRESULT prepareHeader(WAVEHDR* header) override;
  HRESULT unprepareHeader(WAVEHDR* header) override;
  HRESULT setListener(Listener* listener) override;

 protected:
  /// Tells the listener, and keeps the buffer in the rotation.
  virtual void onBufferDone(UINT message, WAVEHDR* header);

 private:
  static void CALLBACK driverCallback(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR header,
                                      DWORD_PTR) noexcept;

  HRESULT enter(State state, HRESULT result);

  std::atomic<HWAVEIN> handle_ = nullptr;
  std::atomic<State> state_ = State::kClosed;
  std::atomic<Listener*> listener_ = nullptr;

  // A buffer that is queued again while a reset hands it back can deadlock the driver, and keeps
  // the device from closing. So from a reset until the next start, buffers are held here.
  Mutex rotationMutex_;
  bool holding_ = false;        // Guarded by rotationMutex_.
  std::vector<WAVEHDR*> held_;  // Guarded by rotationMutex_.
};

HRESULT mmresultToHresult(std::int32_t result);

UINT waveInDeviceCount();
HRESULT waveInDeviceCaps(UINT deviceId, WAVEINCAPSA* caps);

/// Asks every device for its capabilities, and keeps none of them.
void enumerateWaveInDevices();

}  // namespace korvu::platform
