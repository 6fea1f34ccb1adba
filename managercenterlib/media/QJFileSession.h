#pragma once

#include "media/ZTSession.h"

namespace korvu {

/// A session whose host drives the playlist: at the end of a file it only says so, again and again,
/// until it is given another.
class QJFileSession : public ZTSession {
 public:
  using ZTSession::ZTSession;

 protected:
  bool onSourceEnd() override { return reportEndAs(0); }

  /// The same policy for a host that counts its files from 1.
  bool onSourceEndCountingFromOne() { return reportEndAs(1); }

 private:
  bool reportEndAs(int index) {
    if (!isCapture()) reportFileIndex(index);
    return true;
  }
};

}  // namespace korvu
