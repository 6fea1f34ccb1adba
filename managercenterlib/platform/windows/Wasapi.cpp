#include "platform/windows/Wasapi.h"

#include <audioclient.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>

namespace korvu::platform {
namespace {

using Microsoft::WRL::ComPtr;
using ReferenceTime = std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10'000'000>>;
using std::chrono::milliseconds;

constexpr WORD kSampleBits = 16;
constexpr std::size_t kChunkSamples = 1024;

// The size adds no delay. It is what keeps the sound whole while the listener blocks.
constexpr milliseconds kCaptureBuffer(500);
constexpr milliseconds kRenderBuffer(1000);
// Half the sound engine's usual period. Before Windows 10, a loopback stream sets no events.
constexpr milliseconds kPollInterval(5);

constexpr GUID subFormatOf(WORD tag) {
  return {tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
}

struct ComMemoryFreer {
  void operator()(void* memory) const noexcept { CoTaskMemFree(memory); }
};

/// A shared-mode stream of 16-bit frames on a default endpoint.
struct Stream {
  ~Stream() {
    if (client) client->Stop();
  }

  /// Finds the endpoint and the format in which it mixes.
  HRESULT activate(EDataFlow endpoint) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    WAVEFORMATEX* mixFormat = nullptr;
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      IID_PPV_ARGS(&enumerator));
    if (SUCCEEDED(result))
      result = enumerator->GetDefaultAudioEndpoint(endpoint, eConsole, &device);
    if (SUCCEEDED(result)) {
      result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, &client);
    }
    if (SUCCEEDED(result)) result = client->GetMixFormat(&mixFormat);
    if (FAILED(result)) return result;
    format.reset(mixFormat);
    forcePcm16Format(mixFormat);
    return format->wBitsPerSample == kSampleBits ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
  }

  HRESULT initialize(DWORD flags, ReferenceTime buffer) {
    return client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, buffer.count(), 0, format.get(),
                              nullptr);
  }

  ComPtr<IAudioClient> client;
  std::unique_ptr<WAVEFORMATEX, ComMemoryFreer> format;
};

HRESULT forwardPackets(CaptureLink& link, IAudioCaptureClient& capture, WORD channels) {
  for (;;) {
    UINT32 frames = 0;
    HRESULT result = capture.GetNextPacketSize(&frames);
    if (FAILED(result) || frames == 0) return result;
    BYTE* data = nullptr;
    DWORD flags = 0;
    result = capture.GetBuffer(&data, &frames, &flags, nullptr, nullptr);
    if (result != S_OK) return result;
    onCapturedPacket(link, data, frames, channels, flags);
    result = capture.ReleaseBuffer(frames);
    if (FAILED(result)) return result;
  }
}

HRESULT fillFreeSpace(CaptureLink& link, const Stream& stream, IAudioRenderClient& render) {
  UINT32 size = 0;
  UINT32 padding = 0;
  BYTE* data = nullptr;
  HRESULT result = stream.client->GetBufferSize(&size);
  if (SUCCEEDED(result)) result = stream.client->GetCurrentPadding(&padding);
  if (SUCCEEDED(result)) result = render.GetBuffer(size - padding, &data);
  if (FAILED(result)) return result;
  // What a fresh buffer holds is undefined: it must be neither heard nor handed on.
  constexpr DWORD kFlags = AUDCLNT_BUFFERFLAGS_SILENT;
  onCapturedPacket(link, data, size - padding, stream.format->nChannels, kFlags);
  return render.ReleaseBuffer(size - padding, kFlags);
}

}  // namespace

void loopbackCaptureThread(CaptureLink& link, std::int32_t rate, EDataFlow endpoint) {
  if (FAILED(CoInitialize(nullptr))) return;
  loopbackCaptureLoop(link, rate, endpoint);
  CoUninitialize();
}

HRESULT loopbackCaptureLoop(CaptureLink& link, std::int32_t rate, EDataFlow endpoint) {
  Stream stream;
  HRESULT result = stream.activate(endpoint);
  if (FAILED(result)) return result;
  stream.format->nSamplesPerSec = static_cast<DWORD>(rate);
  stream.format->nAvgBytesPerSec = stream.format->nSamplesPerSec * stream.format->nBlockAlign;
  DWORD flags = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
  if (endpoint == eRender) flags |= AUDCLNT_STREAMFLAGS_LOOPBACK;

  ComPtr<IAudioCaptureClient> capture;
  result = stream.initialize(flags, kCaptureBuffer);
  if (SUCCEEDED(result)) result = stream.client->GetService(IID_PPV_ARGS(&capture));
  if (SUCCEEDED(result)) result = stream.client->Start();
  if (FAILED(result)) return result;

  link.reportStarted();
  while (SUCCEEDED(result) && link.wait(kPollInterval)) {
    result = forwardPackets(link, *capture.Get(), stream.format->nChannels);
  }
  return result;
}

HRESULT renderLoop(CaptureLink& link) {
  Stream stream;
  ComPtr<IAudioRenderClient> render;
  HRESULT result = stream.activate(eRender);
  if (SUCCEEDED(result)) result = stream.initialize(0, kRenderBuffer);
  if (SUCCEEDED(result)) result = stream.client->GetService(IID_PPV_ARGS(&render));
  if (SUCCEEDED(result)) result = fillFreeSpace(link, stream, *render.Get());
  if (SUCCEEDED(result)) result = stream.client->Start();
  if (FAILED(result)) return result;

  link.reportStarted();
  // Only silence is queued, so a stop need not wait for it to play out.
  while (SUCCEEDED(result) && link.wait(kRenderBuffer / 2)) {
    result = fillFreeSpace(link, stream, *render.Get());
  }
  return result;
}

bool forcePcm16Format(WAVEFORMATEX* format) {
  if (format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
    format->wFormatTag = WAVE_FORMAT_PCM;
  } else if (format->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    auto* extensible = reinterpret_cast<WAVEFORMATEXTENSIBLE*>(format);
    if (extensible->SubFormat != subFormatOf(WAVE_FORMAT_IEEE_FLOAT)) return false;
    extensible->SubFormat = subFormatOf(WAVE_FORMAT_PCM);
    extensible->Samples.wValidBitsPerSample = kSampleBits;
  } else {
    return false;
  }
  format->wBitsPerSample = kSampleBits;
  format->nBlockAlign = static_cast<WORD>(format->nChannels * sizeof(std::int16_t));
  format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
  return true;
}

void onCapturedPacket(CaptureLink& link, const BYTE* data, UINT32 frames, WORD channels,
                      DWORD flags) {
  const bool silent = flags & AUDCLNT_BUFFERFLAGS_SILENT;
  if (!data && !silent) return;
  const auto* samples = reinterpret_cast<const std::int16_t*>(data);
  std::array<std::int16_t, kChunkSamples> mono{};
  for (std::size_t first = 0; first < frames; first += mono.size()) {
    const std::size_t count = std::min(frames - first, mono.size());
    for (std::size_t i = 0; i < count && !silent; ++i) mono[i] = samples[(first + i) * channels];
    link.deliver({mono.data(), count});
  }
}

}  // namespace korvu::platform
