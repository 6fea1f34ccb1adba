#include "audio/MZRFileSource.h"

#include <algorithm>
#include <limits>
#include <new>

namespace korvu {
namespace {

constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMaxHeadroom = kMaxInt32 - MpegHeader::kMaxFrameSize;

std::int64_t wholeMicroseconds(MpegTime time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

}  // namespace

std::int32_t MZRFileSource::open(const char* path, std::int32_t headroom, char*** bufferRef,
                                 std::int32_t** lengthRef) {
  if (!path || headroom < 0 || headroom > kMaxHeadroom) return -1;
  // The file that is open plays on until another has been found to hold MPEG audio: a host that
  // names a missing file must not silence the one that is being heard.
  std::unique_ptr<Mp3Reader> reader;
  try {
    reader = std::make_unique<Mp3Reader>(path);
    if (reader->start()) storage_.resize(headroom + MpegHeader::kMaxFrameSize);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!reader->start()) {
    if (reader->isOpen()) failurePrinter_.print("LoadMP3Info failed\n");
    return -1;
  }
  close();
  reader_ = std::move(reader);
  buffer_ = storage_.data();
  cursor_ = *reader_->start();
  headroom_ = headroom;
  *bufferRef = &buffer_;
  *lengthRef = &length_;
  return 0;
}

std::int32_t MZRFileSource::readFrame() {
  length_ = 0;
  const auto frame = reader_ && !exhausted_ ? reader_->read(cursor_) : std::nullopt;
  exhausted_ = !frame;
  if (!frame) return kEndOfSource;
  std::copy(frame->bytes.begin(), frame->bytes.end(), buffer_ + headroom_);
  length_ = headroom_ + static_cast<std::int32_t>(frame->bytes.size());

  const std::int64_t before = wholeMicroseconds(elapsed_);
  elapsed_ += frame->duration;
  return static_cast<std::int32_t>(wholeMicroseconds(elapsed_) - before);
}

bool MZRFileSource::seek(std::int32_t seconds) {
  if (!reader_) return false;
  const MpegTime target = std::chrono::seconds(std::max(seconds, 0));
  Mp3Reader::Cursor cursor = *reader_->start();
  for (MpegTime time{}; time < target;) {
    Mp3Reader::Cursor next = cursor;
    const auto frame = reader_->read(next);
    if (!frame) return false;
    time += frame->duration;
    if (time <= target) cursor = next;
  }
  cursor_ = cursor;
  elapsed_ = target;
  exhausted_ = false;
  return true;
}

bool MZRFileSource::close() {
  const bool wasOpen = reader_ != nullptr;
  reader_.reset();
  elapsed_ = {};
  exhausted_ = false;
  length_ = 0;
  return wasOpen;
}

std::int32_t MZRFileSource::getDataSize() {
  if (!reader_) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(reader_->audioSize(), kMaxInt32));
}

std::int32_t MZRFileSource::getPositionSeconds() const {
  return static_cast<std::int32_t>(elapsed_ / std::chrono::seconds(1));
}

}  // namespace korvu
