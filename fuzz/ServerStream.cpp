// The input is what a server sends over one connection, before the cipher: the harness applies it,
// so that mutations reach the parsers.
//
// Its first byte says how the rest is framed. 0: the rest holds frames of its own, lengths and all.
// Anything else: the rest is text, and is cut into frames of that many bytes.
//
// A "ContextLength: *" is filled in with the length up to the next "~", so that a mutation can
// change a body's size.
//
// An answer with CSeq n finds a pending request of type n, so an input can reach every manager.

#include <set>
#include <thread>

#include "Require.h"
#include "core/center/ZTManageCenter.h"
#include "core/connection/HandleRegistry.h"
#include "core/support/Bytes.h"
#include "support/Events.h"
#include "support/TestSocket.h"
#include "support/Wire.h"

using namespace korvu;
using namespace korvu::test;
using korvu::fuzz::require;

namespace {

std::string withLengthsFilledIn(std::string text) {
  constexpr std::string_view kOpen = "ContextLength: *\r\n\r\n";
  for (std::size_t at = 0, end = 0;
       (at = text.find(kOpen, at)) != text.npos && (end = text.find('~', at)) != text.npos;) {
    text.erase(end, 1).replace(at + kOpen.find('*'), 1, std::to_string(end - at - kOpen.size()));
  }
  return text;
}

std::string streamFor(std::string_view input) {
  constexpr std::size_t kFrameHeader = 6;
  const auto frameSize = static_cast<unsigned char>(input[0]);
  std::string stream;
  for (input.remove_prefix(1); !input.empty();) {
    std::size_t taken = frameSize;
    if (frameSize != 0) {
      stream += serverFrame(input.substr(0, frameSize));
    } else if (input.size() < kFrameHeader) {
      return stream.append(input);
    } else {
      const std::size_t length = loadLittleEndian<std::uint32_t>(&input[2]);
      stream.append(input.substr(0, kFrameHeader))
          .append(encipher(input.substr(kFrameHeader, length)));
      taken = kFrameHeader + length;
    }
    input.remove_prefix(std::min(taken, input.size()));
  }
  return stream;
}

std::set<int> requestTypesIn(std::string_view input) {
  std::set<int> types;
  for (std::size_t at = 0; (at = input.find("CSeq: ", at)) != input.npos; ++at) {
    const int number = numberAfter("CSeq: ", input.substr(at));
    if (number > 0 && number <= static_cast<int>(RequestType::kCallStrategyDelete))
      types.insert(number);
  }
  return types;
}

int stoppedCalls = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const auto listener = TestSocket::listen();

  require(initWSAStartup() == 0);
  void* const handle = initNetSystem();
  const auto center = HandleRegistry::getInstance().find(handle);
  // Describing a record reads every field and array of it.
  stoppedCalls = 0;
  reportEveryCallback(handle, [](Event event) { stoppedCalls += event.type == kOnStopped; });
  setServerUserAndPassWord(handle, "admin", "");
  setServerIpAndPort(handle, "127.0.0.1", listener->port());
  require(runSystem(handle) == 0);
  const auto server = listener->accept();
  // Without a server address, an order can open no channel, no microphone and no player.
  setServerIpAndPort(handle, "", 0);

  for (const int type : requestTypesIn(input)) {
    const std::string request = "GET\r\nCSeq: " + std::to_string(type) + "\r\n\r\n";
    while (center->sendAndRegister(request, RequestType{type}) != 0) std::this_thread::yield();
  }
  server->send(streamFor(withLengthsFilledIn(std::string(input))));
  server->finishSending();

  while (getSystemStauts(handle) != -1) std::this_thread::yield();
  require(uninitWSAStartup() == 0 && stoppedCalls == 1);
  return 0;
}
