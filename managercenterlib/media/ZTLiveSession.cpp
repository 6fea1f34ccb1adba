#include "media/ZTLiveSession.h"

#include <vector>

#include "core/support/Guarded.h"

namespace korvu {
namespace {

// Tells the server where to send, and keeps the way through a NAT open. Its value is always 0.
constexpr char kKeepOpen[kDatagramHeaderBytes] = "nat_open";
constexpr std::chrono::seconds kKeepOpenInterval(5);
constexpr std::size_t kMaxDatagramBytes = 65536;

}  // namespace

void ZTLiveSession::init(const char* host, int port, int sampleRate) {
  host_ = host;
  port_ = port;
  sampleRate_ = sampleRate;
}

bool ZTLiveSession::start() {
  ZTLiveSession::stop();
  if (channel_.open(host_.c_str(), port_) != 0) return false;
  thread_ = platform::Thread([this] { guarded([this] { receiveLoop(); }); });
  return true;
}

void ZTLiveSession::stop() {
  channel_.close();
  thread_.join();
}

void ZTLiveSession::receiveLoop() {
  std::vector<char> buffer(kMaxDatagramBytes);
  for (platform::Deadline nextKeepOpen;;) {
    if (platform::Clock::now() >= nextKeepOpen) {
      nextKeepOpen = platform::after(kKeepOpenInterval);
      channel_.send(kKeepOpen, sizeof kKeepOpen);
    }
    std::uint16_t senderPort = 0;
    const platform::Transfer received = channel_.receiveDatagram(buffer, nextKeepOpen, senderPort);
    if (received.status == platform::Io::kInterrupted) return;
    const int soundBytes = static_cast<int>(received.bytes) - kDatagramHeaderBytes;
    if (senderPort == port_ && soundBytes > 0) {
      owner_.onAudioPacket(reinterpret_cast<unsigned char*>(&buffer[kDatagramHeaderBytes]),
                           soundBytes);
    }
  }
}

}  // namespace korvu
