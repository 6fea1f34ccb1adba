#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/MZRFileSourceIf.h"
#include "audio/Mp3Reader.h"
#include "core/support/Diagnostic.h"

namespace korvu {

/// An MP3 file, one MPEG frame at a time. Throws nothing, and allocates only in open().
class MZRFileSource final : public MZRFileSourceIf {
 public:
  MZRFileSource() = default;
  MZRFileSource(const MZRFileSource&) = delete;
  MZRFileSource& operator=(const MZRFileSource&) = delete;

  /// Quick whatever the size of the file. The file before is closed only once this one has opened.
  std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                    std::int32_t** lengthRef) override;

  /// Equal frames may differ by a microsecond, so that the sum of the durations does not drift.
  std::int32_t readFrame() override;

  /// Moves to the frame that plays at `seconds`, by reading the file up to there. Past the end it
  /// returns false and does not move.
  bool seek(std::int32_t seconds) override;

  bool close() override;

  /// Saturates at 2 GiB.
  std::int32_t getDataSize() override;

  std::int32_t getPositionSeconds() const;

 private:
  std::unique_ptr<Mp3Reader> reader_;
  Mp3Reader::Cursor cursor_;
  MpegTime elapsed_{};
  // The end is asked for every millisecond, and finding it again could mean searching much padding.
  bool exhausted_ = false;
  ThrottledPrinter failurePrinter_;

  std::vector<char> storage_;
  char* buffer_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t headroom_ = 0;
};

}  // namespace korvu
