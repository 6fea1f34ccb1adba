#include "audio/Mp3Reader.h"

#include <algorithm>

#include "audio/Mp3Tags.h"

namespace korvu {
namespace {

// One place in 5,000 of random bytes passes for a header, so a header is believed only as the first
// of a run, each where the frame before it ends.
constexpr int kRunToStartStream = 6;
constexpr int kRunWhereExpected = 2;
constexpr std::size_t kLookahead = kRunToStartStream * MpegHeader::kMaxFrameSize;

constexpr int kMaxTrailingTags = 4;

// The samples of a steady tone repeat, and can look like a run of any length.
constexpr std::string_view kWavMark = "RIFF";

}  // namespace

Mp3Reader::Mp3Reader(const char* path) : file_(path) {
  excludeTrailingTags();
  if (peek(0, kWavMark.size()) == kWavMark) return;
  if (Cursor cursor; findFrame(cursor)) start_ = cursor;
}

std::optional<Mp3Reader::Frame> Mp3Reader::read(Cursor& cursor) {
  const auto header = findFrame(cursor);
  if (!header) return std::nullopt;
  const std::string_view bytes = peek(cursor.offset, header->frameSize);
  if (bytes.size() < header->frameSize) return std::nullopt;
  cursor.offset += header->frameSize;
  return Frame{bytes, header->duration};
}

void Mp3Reader::excludeTrailingTags() {
  for (int tags = 0; tags < kMaxTrailingTags; ++tags) {
    const auto probe = std::min<std::int64_t>(end_, kTrailingTagProbe);
    const std::int64_t size = sizeOfTrailingTag(peek(end_ - probe, probe));
    if (size == 0 || size > end_) return;
    end_ -= size;
  }
}

std::optional<MpegHeader> Mp3Reader::findFrame(Cursor& cursor) {
  Cursor expected = cursor;
  std::int64_t offset = cursor.offset;
  for (std::int64_t searched = 0; searched <= kMaxJunk;) {
    const std::string_view bytes = peek(offset, kLookahead);
    if (bytes.empty()) break;

    if (const auto header = MpegHeader::parse(bytes);
        header && isFrame(*header, offset, expected)) {
      cursor = {offset, header->format};
      return header;
    }
    if (const std::int64_t tag = sizeOfLeadingTag(bytes); tag > 0 && tag <= end_ - offset) {
      offset += tag;
      expected.offset = offset;
      // However large, a tag costs one read at most.
      searched += std::min<std::int64_t>(tag, kWindowSize);
    } else {
      ++offset;
      ++searched;
    }
  }
  return std::nullopt;
}

bool Mp3Reader::isFrame(const MpegHeader& header, std::int64_t offset, const Cursor& expected) {
  const bool inPlace = offset == expected.offset;
  const bool sameFormat = header.format == expected.format;
  if (inPlace && sameFormat) return true;

  // A layer I header begins FF FF, like every small negative number, and the tables in a program
  // are full of runs of them.
  const bool isExpected = inPlace || sameFormat;
  if (!isExpected && header.format.layer == 1) return false;

  const std::string_view bytes = peek(offset, kLookahead);
  const bool isLikely = sameFormat || (inPlace && header.format.layer != 1);
  std::size_t runSize = header.frameSize;
  for (int run = 1; run < (isLikely ? kRunWhereExpected : kRunToStartStream); ++run) {
    if (runSize >= bytes.size()) {
      return isExpected && offset + static_cast<std::int64_t>(runSize) == end_;
    }
    const auto next = MpegHeader::parse(bytes.substr(runSize));
    if (!next || next->format != header.format) return false;
    runSize += next->frameSize;
  }
  return true;
}

std::string_view Mp3Reader::peek(std::int64_t offset, std::size_t size) {
  static_assert(kLookahead <= kWindowSize);
  const std::int64_t last = std::min<std::int64_t>(offset + size, end_);
  if (last <= offset) return {};
  if (offset < windowBegin_ || last > windowEnd_) {
    windowBegin_ = offset;
    windowEnd_ = offset + file_.readAt(offset, window_);
  }
  return {&window_[offset - windowBegin_],
          static_cast<std::size_t>(std::min(last, windowEnd_) - offset)};
}

}  // namespace korvu
