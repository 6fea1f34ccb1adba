#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/InputFile.h"

namespace korvu {

/// Reads PCM WAV files whose format chunk comes first.
class CWaveReader {
 public:
  virtual ~CWaveReader() = default;

  /// Whether `path` is such a file. Its channel count and sample width are not looked at.
  bool checkHeader(const char* path);

  /// Of the last file whose header passed.
  std::uint32_t getSampleRate() const { return sampleRate_; }

  /// Replaces the data with the file's data chunks, joined; of a truncated file, what there is.
  void load(const char* path);

  bool hasData() const { return !data_.empty(); }
  std::span<const char> data() const { return data_; }
  void release() { data_ = std::vector<char>(); }

 private:
  bool readHeader(platform::InputFile& file);

  std::uint32_t riffSize_ = 0;
  std::uint32_t formatSize_ = 0;
  std::uint32_t sampleRate_ = 0;
  std::vector<char> data_;
};

}  // namespace korvu
