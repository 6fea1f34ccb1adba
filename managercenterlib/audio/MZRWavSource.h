#pragma once

#include <array>
#include <optional>
#include <vector>

#include "audio/MZRFileSourceIf.h"
#include "media/codec/ImaAdpcm.h"
#include "platform/InputFile.h"

namespace korvu {

/// A PCM WAV file as ADPCM blocks, and the frame buffer and encoder of the capture sources.
/// Whatever follows a plain 44-byte header is taken as 16-bit mono.
class MZRWavSource : public MZRFileSourceIf {
 public:
  std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                    std::int32_t** lengthRef) override;
  std::int32_t readFrame() override;
  bool seek(std::int32_t) override { return false; }
  bool close() override { return false; }

 protected:
  using PcmBlock = std::array<std::int16_t, kAdpcmBlockSamples>;

  /// Makes room for frames of up to `payloadBytes`, and hands out the references.
  void prepareFrame(std::int32_t headroom, std::int32_t payloadBytes, char*** bufferRef,
                    std::int32_t** lengthRef);
  std::uint8_t* payload() { return reinterpret_cast<std::uint8_t*>(buffer_ + headroom_); }
  void setPayloadLength(std::int32_t bytes) { length_ = headroom_ + bytes; }
  void setNoFrame() { length_ = 0; }

  void resetEncoder() { state_ = {}; }

  /// Encodes one block, or nothing when a buffer is missing or too small. Returns 0.
  std::int32_t encodeBlock(const std::int16_t* pcm, std::int32_t pcmBytes, std::uint8_t* block,
                           std::int32_t blockBytes);

  /// Makes `pcm` the current frame and returns its duration in microseconds.
  std::int32_t encodeFrame(const PcmBlock& pcm);

 private:
  std::optional<platform::InputFile> file_;
  std::int64_t position_ = 0;
  std::vector<char> storage_;
  char* buffer_ = nullptr;  // storage_.data(), in a place whose address the caller can keep.
  std::int32_t length_ = kAdpcmBlockBytes;
  std::int32_t headroom_ = 0;
  ImaAdpcmState state_;  // Belongs to the one thread that encodes.
};

}  // namespace korvu
