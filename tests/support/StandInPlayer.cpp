// Takes the player's place: connects to the port on its command line, sends that line, and stays
// until it is ended or the other side closes.

#include <cstdlib>
#include <string>

#include "support/TestSocket.h"

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  std::string line = argv[0];
  for (int i = 1; i < argc; ++i) line.append(" ").append(argv[i]);
  const auto socket = korvu::test::TestSocket::connect(std::atoi(argv[2]));
  socket->send(line);
  char ignored[1];
  socket->receive(ignored);
}
