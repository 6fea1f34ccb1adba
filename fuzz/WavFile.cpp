#include <cstdint>
#include <cstdlib>

#include "audio/CWaveReader.h"
#include "audio/MZRWavSource.h"
#include "support/ScratchDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const korvu::test::ScratchDirectory scratch;
  const std::string path = scratch.write("input.wav", {reinterpret_cast<const char*>(data), size});

  korvu::CWaveReader reader;
  reader.load(path.c_str());
  if (reader.data().size() > size) std::abort();

  korvu::MZRWavSource source;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
  if (source.open(path.c_str(), 0, &buffer, &length) != 0) return 0;
  std::size_t consumed = 0;
  for (std::int32_t duration; (duration = source.readFrame()) != source.kEndOfSource;) {
    consumed += korvu::kAdpcmBlockPcmBytes;
    if (duration <= 0 || *length != korvu::kAdpcmBlockBytes || consumed > size) std::abort();
  }
  return 0;
}
