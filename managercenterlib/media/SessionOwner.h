#pragma once

namespace korvu {

class ZTSession;

/// The client task manager, as its sessions see it. They call it from any thread, with no lock
/// held.
class SessionOwner {
 public:
  /// Sends on the media or the talk channel, unless `sender` has lost its place there. The host's
  /// own sound has no sender. -1 for no data or a failed send; 0 otherwise, also without a channel.
  virtual int sendMediaData(const char* data, int len, const ZTSession* sender) = 0;
  virtual int sendTalkData(const char* data, int len, const ZTSession* sender) = 0;

  /// Ignored, too, when `sender` has lost its place.
  virtual void notifyFileIndex(int index, const ZTSession& sender) = 0;

  // Both wait for the answer, and give a KorvuResult.
  virtual int requestReadNext() = 0;
  virtual int requestNext() = 0;

  virtual void resetFecEncoder(int symbolSize, int totalBytes) = 0;

  /// Received sound, in ADPCM blocks.
  virtual int onAudioPacket(const unsigned char* adpcm, int len) = 0;

 protected:
  ~SessionOwner() = default;
};

/// Every media datagram, in either direction, starts with this many bytes that are not sound.
inline constexpr int kDatagramHeaderBytes = 12;

}  // namespace korvu
