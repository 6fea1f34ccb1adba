#include "host/PipedOutput.h"
#include "support/Environment.h"
#include "support/MediaTest.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

using Limits = MediaTest<LoggedInTest>;
using Reader = PipedOutput::Reader;

// The library prints a diagnostic for it, before its callback.
std::string noisyPush() {
  return setPush("<MicList><Mic>" + repeat("<Region key='1' name=''/>", 17) + "</Mic></MicList>");
}

// A handle refuses a cipher key of the wrong length, and says why, every time.
TEST(Diagnostics, ReachAStandardOutputThatIsRead) {
  std::string printed;
  {
    const PipedOutput output(Reader::kReads);
    setEnvironment("KORVU_CIPHER_KEY", "fifteen-letters");
    initNetSystem();
    setEnvironment("KORVU_CIPHER_KEY", nullptr);
    eventually([&] { return (printed += output.read()).find('\n') != std::string::npos; });
  }
  EXPECT_EQ(printed,
            std::string("Korvu: KORVU_CIPHER_KEY must be 16 bytes long") + PipedOutput::kLineEnd);
}

TEST_F(Limits, AStuckStandardOutputNeitherBlocksNorKills) {
  takeEvents();
  std::vector<std::size_t> callbacks;
  bool ended = false;
  int wound = kResultInvalid;
  {
    const PipedOutput readerGone(Reader::kGone);
    server().push(noisyPush());
    callbacks.push_back(takeEvents(1).size());
    const PipedOutput nobodyReads(Reader::kIdle);
    server().push(noisyPush());
    callbacks.push_back(takeEvents(1).size());
    stopRunSystem(handle());
    ended = becomesUnknown(handle());
    // A write still waiting for room is ended: nothing that prints is left running.
    wound = uninitWSAStartup();
    initWSAStartup();
  }
  EXPECT_EQ(callbacks, (std::vector<std::size_t>{1, 1}));
  EXPECT_TRUE(ended);
  EXPECT_EQ(wound, kResultOk);
}

}  // namespace
}  // namespace korvu::test
