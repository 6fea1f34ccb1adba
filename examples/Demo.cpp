// Usage: korvu_demo EXAMPLE
//
// Runs the example host against a stand-in server on loopback, and shows what the server received.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/MediaPort.h"
#include "support/ScratchDirectory.h"
#include "support/StandInServer.h"

using namespace korvu::test;

namespace {

std::string hall(int volume) {
  return "<Terminal id='1' name='Hall' ip='192.0.2.11' volume='" + std::to_string(volume) + "'/>";
}

// The order of the tests matters: a SET that carries a volume has to be caught before the general
// SET branch, which would answer it as a task. Zero is a valid volume, hence `>= 0`.
void serve(Peer& peer, const Request& request, const MediaPort& media) {
  if (request.text.starts_with("GET")) {
    const std::string yard = "<Terminal id='2' name='Yard' ip='192.0.2.12' volume='80'/>";
    peer.send(okAnswer(request.cseq, "<TerminalList>" + hall(50) + yard + "</TerminalList>"));
  } else if (const int volume = numberAfter("Volume: ", request.text); volume >= 0) {
    // The answer precedes the push within one send, and the push repeats the requested number:
    // "Volume: 40" comes back as volume='40'.
    peer.send(okAnswer(request.cseq) +
              setPush("<TerminalList>" + hall(volume) + "</TerminalList>"));
  } else if (request.text.starts_with("SET")) {
    peer.send(okAnswer(request.cseq, "<Task id='17'/>") + media.order());
  } else {
    peer.send(okAnswer(request.cseq));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  MediaPort media(MediaPort::Mode::kUdp);
  StandInServer server;
  // The handler holds `media` by reference; being declared before `server`, it is destroyed after
  // it.
  server.always(StandInServer::Kind::kOther,
                [&](Peer& peer, const Request& request) { serve(peer, request, media); });

  // From the build directory, so that no path needs quoting.
  const std::filesystem::path example = std::filesystem::absolute(argv[1]);
  const std::filesystem::path sound = KORVU_TEST_SOUNDS "/tone.mp3";
  // The absolute path gives even a bare file name a parent directory to enter.
  const WorkingDirectory inside(example.parent_path());
  // The leading "." makes a POSIX shell run the program from here instead of searching PATH.
  const std::string command = ("." / example.filename()).string() + " 127.0.0.1 " +
                              std::to_string(server.port()) + " admin secret sounds/tone.mp3";
  std::printf("$ %s\n", command.c_str());
  // Without the flush, redirected output could show this line after the child's own.
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) return 1;

  const bool whole = media.finalSound() == readFile(sound);
  const auto packets = media.packets();
  // front() and back() below need at least one packet; a single one gives 0.00 s.
  if (packets.empty()) return 1;
  const std::chrono::duration<double> time = packets.back().arrival - packets.front().arrival;
  std::printf("\nThe server received %zu datagrams with %zu bytes of MP3 over %.2f s: %s.\n",
              packets.size(), media.sound().size(), time.count(),
              whole ? "the whole file, unchanged" : "NOT the file");
  return whole ? 0 : 1;
}
