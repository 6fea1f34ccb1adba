// The input is a file for the MP3 source.

#include <string>
#include <string_view>

#include "Require.h"
#include "audio/MZRFileSource.h"
#include "support/ScratchDirectory.h"

using korvu::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const korvu::test::ScratchDirectory directory;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // A new file each time: some file systems write one that is overwritten to the disk at once.
  std::filesystem::remove(directory.path() / "input.mp3");
  const std::string path = directory.write("input.mp3", file);

  korvu::MZRFileSource source;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
  if (source.open(path.c_str(), 0, &buffer, &length) != 0) return 0;

  // The frames are pieces of the file, in its order, and there is at least one.
  std::size_t end = 0;
  for (int duration; (duration = source.readFrame()) != source.kEndOfSource;) {
    const std::size_t at = file.find(std::string_view(*buffer, *length), end);
    require(duration > 0 && *length > 0 && at != file.npos);
    end = at + *length;
  }
  require(end > 0);

  const std::int32_t seconds = source.getPositionSeconds();
  require(source.seek(seconds) && !source.seek(seconds + 1));
  return 0;
}
