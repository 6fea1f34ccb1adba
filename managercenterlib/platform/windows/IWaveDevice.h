#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>

namespace korvu::platform {

/// A wave device as an object. One thread at a time may call it.
class IWaveDevice {
 public:
  enum class State : std::int32_t { kClosed, kOpen, kStarted, kPaused };

  class Listener {
   public:
    /// Called for each buffer that the driver hands back, on the driver's thread, where it must not
    /// call the device.
    virtual void onBufferDone(IWaveDevice* device, UINT message, WAVEHDR* header) = 0;

   protected:
    ~Listener() = default;
  };

  virtual bool isOpen() const = 0;
  /// INVALID_HANDLE_VALUE when closed.
  virtual HANDLE handle() const = 0;
  virtual State state() const = 0;

  /// E_ACCESSDENIED when open already.
  virtual HRESULT open(UINT deviceId, const WAVEFORMATEX* format) = 0;
  /// S_FALSE when closed already.
  virtual HRESULT close() = 0;

  // These four give E_HANDLE when closed.
  virtual HRESULT start() = 0;
  virtual HRESULT stop() = 0;
  virtual HRESULT reset() = 0;
  virtual HRESULT pause() = 0;

  virtual HRESULT getPosition(MMTIME* time) = 0;
  /// The buffer stays in the rotation, and must stay alive, until it is unprepared or the device
  /// is closed.
  virtual HRESULT addBuffer(WAVEHDR* header) = 0;
  virtual HRESULT prepareHeader(WAVEHDR* header) = 0;
  virtual HRESULT unprepareHeader(WAVEHDR* header) = 0;

  /// E_ACCESSDENIED when one is set already, and also for null, which does clear it.
  virtual HRESULT setListener(Listener* listener) = 0;

 protected:
  ~IWaveDevice() = default;
};

}  // namespace korvu::platform
