#include "audio/Mp3Tags.h"

#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::size_t kId3v1Size = 128;

constexpr std::size_t kId3v2HeaderSize = 10;  // The footer's too.
constexpr std::size_t kId3v2VersionAt = 3;
constexpr std::size_t kId3v2FlagsAt = 5;
constexpr std::size_t kId3v2SizeAt = 6;
constexpr int kId3v2OldestVersion = 2;
constexpr int kId3v2NewestVersion = 4;
constexpr int kId3v2HasFooter = 0x10;
constexpr int kId3v2BitsPerSizeByte = 7;

// An APE tag ends with a footer, and may begin with a header of the same layout.
constexpr std::string_view kApeMark = "APETAGEX";
constexpr std::size_t kApeHeaderSize = 32;
constexpr std::size_t kApeSizeAt = 12;
constexpr std::size_t kApeFlagsAt = 20;
constexpr std::uint32_t kApeHasHeader = 1u << 31;
constexpr std::uint32_t kApeIsHeader = 1u << 29;

std::int64_t id3v2Size(std::string_view header) {
  const int version = header[kId3v2VersionAt];
  if (version < kId3v2OldestVersion || version > kId3v2NewestVersion) return 0;
  std::int64_t size = 0;
  for (const unsigned char byte : header.substr(kId3v2SizeAt, sizeof(std::uint32_t))) {
    if (byte >> kId3v2BitsPerSizeByte) return 0;
    size = size << kId3v2BitsPerSizeByte | byte;
  }
  const bool hasFooter = header[kId3v2FlagsAt] & kId3v2HasFooter;
  return size + kId3v2HeaderSize + (hasFooter ? kId3v2HeaderSize : 0);
}

bool hasApeFlag(std::string_view header, std::uint32_t flag) {
  return loadLittleEndian<std::uint32_t>(&header[kApeFlagsAt]) & flag;
}

std::int64_t apeSize(std::string_view header) {
  const std::int64_t size = loadLittleEndian<std::uint32_t>(&header[kApeSizeAt]);
  return size + (hasApeFlag(header, kApeHasHeader) ? kApeHeaderSize : 0);
}

}  // namespace

std::int64_t sizeOfLeadingTag(std::string_view bytes) {
  if (bytes.size() >= kId3v2HeaderSize && bytes.starts_with("ID3")) return id3v2Size(bytes);
  const bool isApe = bytes.size() >= kApeHeaderSize && bytes.starts_with(kApeMark);
  return isApe && hasApeFlag(bytes, kApeIsHeader) ? apeSize(bytes) : 0;
}

std::int64_t sizeOfTrailingTag(std::string_view bytes) {
  const auto last = [bytes](std::size_t size) {
    return size <= bytes.size() ? bytes.substr(bytes.size() - size) : std::string_view();
  };
  if (last(kApeHeaderSize).starts_with(kApeMark)) return apeSize(last(kApeHeaderSize));
  return last(kId3v1Size).starts_with("TAG") ? kId3v1Size : 0;
}

}  // namespace korvu
