#include "support/MediaPort.h"

#include <stdexcept>

#include "support/Wire.h"

namespace korvu::test {
namespace {

constexpr std::string_view kDatagramHeader("\0\0\0\0\0\0\0\0\0\0\0\0", 12);

}  // namespace

MediaPort::MediaPort(Mode mode)
    : mode_(mode), socket_(mode == Mode::kUdp ? TestSocket::udp() : TestSocket::listen()) {}

MediaPort::~MediaPort() {
  stopping_ = true;
  if (mode_ == Mode::kUdp) {
    socket_->sendTo(port(), "");
  } else {
    if (const auto connection = connection_.get()) connection->shutdown();
    TestSocket::connect(port());
  }
  thread_.join();
}

std::string MediaPort::order(std::string_view item, std::string_view moreAttributes) const {
  return setPush("<" + std::string(item) + " Server='" + std::to_string(port()) + "' SocketMode='" +
                     (mode_ == Mode::kTcp ? "TCP" : "UDP") + "' " + std::string(moreAttributes) +
                     "/>",
                 item);
}

std::string stopOrder(std::string_view item) {
  return setPush("<" + std::string(item) + " Server='0'/>", item);
}

std::string MediaPort::sound(std::size_t bytes, std::chrono::seconds patience) const {
  received_.await([&](const Received& received) { return received.sound.size() >= bytes; },
                  patience);
  return received_.get().sound;
}

std::string MediaPort::finalSound() {
  const int before = mode_ == Mode::kUdp ? received_.get().ends : 0;
  if (mode_ == Mode::kUdp) socket_->sendTo(port(), "");  // Queues behind the sender's datagrams.
  if (received_.await([&](const Received& received) { return received.ends > before; }))
    return sound();
  throw std::runtime_error("the media channel is still open");
}

void MediaPort::run() {
  while (!stopping_) {
    if (mode_ == Mode::kUdp) {
      receiveFrom(*socket_);
    } else if (const std::shared_ptr<TestSocket> connection = socket_->accept()) {
      connection_.change([&](auto& current) { current = connection; });
      if (!stopping_) receiveFrom(*connection);
    }
    received_.change([](Received& received) { ++received.ends; });
  }
}

void MediaPort::receiveFrom(const TestSocket& socket) {
  std::vector<char> buffer(65536);
  for (std::string_view bytes; !(bytes = socket.receive(buffer)).empty();) {
    const auto arrival = std::chrono::steady_clock::now();
    received_.change([&](Received& received) {
      received.packets.push_back({std::string(bytes), arrival});
      if (mode_ == Mode::kTcp) {
        received.sound += bytes;
      } else if (bytes.starts_with(kDatagramHeader)) {
        received.sound += bytes.substr(kDatagramHeader.size());
      } else {
        received.sound += "(a datagram without its header)";
      }
    });
  }
}

}  // namespace korvu::test
