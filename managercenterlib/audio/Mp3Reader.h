#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "audio/MpegHeader.h"
#include "platform/InputFile.h"

namespace korvu {

/// Finds the MPEG audio frames of a file, between tags and junk, through a window of fixed size.
class Mp3Reader {
 public:
  /// A search for the next frame gives up after this much junk, so that no call takes long.
  static constexpr std::int64_t kMaxJunk = 1 << 20;

  /// A place between two frames.
  struct Cursor {
    std::int64_t offset = 0;
    MpegHeader::Format format;  ///< Of the stream so far.
  };

  struct Frame {
    std::string_view bytes;  ///< Valid until the reader's next call.
    MpegTime duration;
  };

  /// Looks at the two ends of the file only.
  explicit Mp3Reader(const char* path);

  bool isOpen() const { return file_.isOpen(); }

  /// Where the first frame is; nothing when the file is not MPEG audio.
  const std::optional<Cursor>& start() const { return start_; }

  /// The bytes from the first frame to the closing tags.
  std::int64_t audioSize() const { return start_ ? end_ - start_->offset : 0; }

  /// The next whole frame, past which `cursor` moves. Nothing at the end or on a read error.
  std::optional<Frame> read(Cursor& cursor);

 private:
  static constexpr std::size_t kWindowSize = 32 * 1024;

  void excludeTrailingTags();
  std::optional<MpegHeader> findFrame(Cursor& cursor);
  bool isFrame(const MpegHeader& header, std::int64_t offset, const Cursor& expected);

  /// `size` bytes from `offset`, or as many as there are.
  std::string_view peek(std::int64_t offset, std::size_t size);

  platform::InputFile file_;
  std::int64_t end_ = file_.size();
  std::optional<Cursor> start_;

  std::array<char, kWindowSize> window_;
  std::int64_t windowBegin_ = 0;
  std::int64_t windowEnd_ = 0;
};

}  // namespace korvu
