// The input is a file for the WAV reader and the WAV source.

#include <cstdint>

#include "Require.h"
#include "audio/CWaveReader.h"
#include "audio/MZRWavSource.h"
#include "support/ScratchDirectory.h"

using korvu::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One directory serves all runs in the process, so the previous input is removed first.
  static const korvu::test::ScratchDirectory scratch;
  std::filesystem::remove(scratch.path() / "input.wav");
  const std::string path = scratch.write("input.wav", {reinterpret_cast<const char*>(data), size});

  korvu::CWaveReader reader;
  reader.load(path.c_str());
  // This has to hold whether or not the load succeeded.
  require(reader.data().size() <= size);

  korvu::MZRWavSource source;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
  if (source.open(path.c_str(), 0, &buffer, &length) != 0) return 0;
  std::size_t consumed = 0;
  for (std::int32_t duration; (duration = source.readFrame()) != source.kEndOfSource;) {
    // Counted in PCM bytes, not in the compressed `*length`: if a block were 1000 PCM bytes, a
    // 2500-byte input could yield two frames, and a third would abort.
    consumed += korvu::kAdpcmBlockPcmBytes;
    require(duration > 0 && *length == korvu::kAdpcmBlockBytes && consumed <= size);
  }
  return 0;
}
