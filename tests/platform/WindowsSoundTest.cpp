#include <audioclient.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "platform/windows/CaptureThread.h"
#include "platform/windows/PreciseWait.h"
#include "platform/windows/Wasapi.h"
#include "platform/windows/WaveInCapture.h"
#include "platform/windows/WaveInDevice.h"
#include "support/Sound.h"
#include "support/TestClock.h"

namespace korvu::platform {
namespace {

using namespace std::chrono_literals;
using Samples = std::vector<std::int16_t>;

/// What a loop delivers, up to at least `count` samples, and the size of each of its packets.
Samples record(CaptureThread::Loop loop, std::size_t count,
               std::vector<std::size_t>* packets = nullptr) {
  test::requireSoundServer();
  Samples samples;
  Event enough;
  auto capture = CaptureThread::start(
      std::move(loop),
      [&](auto packet) {
        if (packets) packets->push_back(packet.size());
        samples.insert(samples.end(), packet.begin(), packet.end());
        if (samples.size() >= count) enough.signal();
      },
      [] { return false; });
  EXPECT_TRUE(capture && enough.waitUntil(after(30s)));
  capture.reset();
  return samples;
}

// On the capture endpoint, since Wine has no loopback.
TEST(Wasapi, TheCaptureLoopDeliversTheRateThatIsAskedFor) {
  for (const int rate : {44100, 48000}) {
    const Samples samples =
        record([rate](CaptureLink& link) { loopbackCaptureThread(link, rate, eCapture); }, rate);
    EXPECT_TRUE(test::isUnbrokenTone({rate, 1, samples}, test::kMicrophoneTone, 1));
  }
}

// The system's wave-in thread wakes for each buffer that it hands back, and loses sound when it is
// held up. A buffer of a whole block makes it wake no more often than blocks go out.
TEST(WaveIn, TheMicrophoneIsHandedOverAWholeBlockAtATime) {
  std::vector<std::size_t> packets;
  record([](CaptureLink& link) { waveInCaptureLoop(link, 16000); }, 10 * 505, &packets);
  ASSERT_GE(packets.size(), 10u);
  EXPECT_EQ(packets, std::vector<std::size_t>(packets.size(), 505));
}

TEST(Wasapi, TheRenderLoopKeepsTheDeviceFedWithSilence) {
  HRESULT result = E_FAIL;
  const Samples samples = record(
      [&result](CaptureLink& link) {
        CoInitialize(nullptr);
        result = renderLoop(link);
        CoUninitialize();
      },
      50'000);  // More than the device's buffer.
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(samples, Samples(samples.size()));
}

TEST(Wasapi, APacketBecomesItsFirstChannelOrSilence) {
  Samples packet(6 * 1500);
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::int16_t>(i);
  for (const WORD channels : std::initializer_list<WORD>{1, 2, 6}) {
    Samples mono;
    CaptureLink link(
        [&](auto samples) { mono.insert(mono.end(), samples.begin(), samples.end()); });
    const auto* bytes = reinterpret_cast<const BYTE*>(packet.data());
    onCapturedPacket(link, bytes, 1500, channels, 0);
    onCapturedPacket(link, bytes, 1500, channels, AUDCLNT_BUFFERFLAGS_SILENT);
    Samples expected(3000);
    for (int i = 0; i < 1500; ++i) expected[i] = packet[i * channels];
    EXPECT_EQ(mono, expected);
  }
}

TEST(Wasapi, OnlyAFloatFormatIsRewritten) {
  WAVEFORMATEX format{WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 384000, 8, 32, 0};
  const WAVEFORMATEX expected{WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
  EXPECT_TRUE(forcePcm16Format(&format));
  EXPECT_FALSE(forcePcm16Format(&format));
  EXPECT_EQ(std::memcmp(&format, &expected, sizeof format), 0);

  // What shared mode mixes in, as a rule.
  constexpr GUID kFloat{3, 0, 0x10, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  constexpr GUID kPcm{1, 0, 0x10, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  WAVEFORMATEXTENSIBLE extensible{
      {WAVE_FORMAT_EXTENSIBLE, 6, 44100, 1058400, 24, 32, 22}, {32}, 63, kFloat};
  const WAVEFORMATEXTENSIBLE expectedExtensible{
      {WAVE_FORMAT_EXTENSIBLE, 6, 44100, 529200, 12, 16, 22}, {16}, 63, kPcm};
  EXPECT_TRUE(forcePcm16Format(&extensible.Format));
  EXPECT_FALSE(forcePcm16Format(&extensible.Format));
  EXPECT_EQ(std::memcmp(&extensible, &expectedExtensible, sizeof extensible), 0);
}

TEST(CaptureThread, ALoopThatIsStuckInTheDriverIsLeftBehindUnheard) {
  for (const bool starts : {false, true}) {
    test::FrozenClock clock;
    std::promise<void> driverReturns;
    const auto loopEnds = std::make_shared<std::promise<void>>();
    const auto loop = [=, driver = driverReturns.get_future().share()](CaptureLink& link) {
      if (starts) link.reportStarted();
      driver.wait();
      link.deliver(Samples(1));
      loopEnds->set_value();
    };
    auto owner = std::async(std::launch::async, [&] {
      CaptureThread::start(
          loop, [](auto) { ADD_FAILURE() << "Called after the end"; }, [] { return false; });
    });
    while (owner.wait_for(1ms) != std::future_status::ready) clock.advance(100ms);
    driverReturns.set_value();
    loopEnds->get_future().wait();
  }
}

TEST(WaveInDevice, KeepsItsBuffersInRotationAcrossAPauseAndCloses) {
  using State = IWaveDevice::State;
  test::requireSoundServer();
  struct Counter final : IWaveDevice::Listener {
    void onBufferDone(IWaveDevice*, UINT, WAVEHDR* header) override {
      if (header->dwBytesRecorded == header->dwBufferLength && ++filled % 5 == 0) five.signal();
    }
    std::atomic<int> filled = 0;
    Event five;
  } counter;
  char buffer[256];
  WAVEHDR header{};
  header.lpData = buffer;
  header.dwBufferLength = sizeof buffer;
  const WAVEFORMATEX format = monoPcm16Format(16000);

  WaveInDevice device;
  EXPECT_EQ(device.start(), E_HANDLE);
  EXPECT_EQ(device.pause(), E_HANDLE);
  EXPECT_EQ(device.setListener(&counter), S_OK);
  EXPECT_EQ(device.setListener(&counter), E_ACCESSDENIED);
  ASSERT_EQ(device.open(WAVE_MAPPER, &format), S_OK);
  EXPECT_EQ(device.open(WAVE_MAPPER, &format), E_ACCESSDENIED);
  EXPECT_EQ(device.state(), State::kOpen);
  EXPECT_EQ(device.prepareHeader(&header), S_OK);
  EXPECT_EQ(device.addBuffer(&header), S_OK);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(device.pause(), S_OK);
    EXPECT_EQ(device.state(), State::kPaused);
    EXPECT_EQ(device.start(), S_OK);
    EXPECT_EQ(device.state(), State::kStarted);
    EXPECT_TRUE(counter.five.waitUntil(after(30s)));
  }
  EXPECT_EQ(device.close(), S_OK);
  EXPECT_EQ(device.state(), State::kClosed);
  EXPECT_EQ(device.handle(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(device.close(), S_FALSE);
}

TEST(WaveInDevice, DevicesCanBeQueried) {
  test::requireSoundServer();
  WAVEINCAPSA caps{};
  EXPECT_EQ(waveInDeviceCaps(0, &caps), S_OK);
  EXPECT_GT(caps.wChannels, 0);
  EXPECT_EQ(waveInDeviceCaps(waveInDeviceCount(), &caps), static_cast<HRESULT>(0x80070002));
  EXPECT_EQ(mmresultToHresult(-5), -5);
}

TEST(PreciseWait, TakesMessagesOnlyWhenAsked) {
  MSG message;
  for (const bool dispatch : {false, true}) {
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER, 0, 0));
    preciseWait(1500us, dispatch);
    EXPECT_EQ(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE) == 0, dispatch);
  }
}

}  // namespace
}  // namespace korvu::platform
