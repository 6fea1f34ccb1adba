#pragma once

#include <string>

#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

/// Copying and moving media files on the server.
class ZTMediaManage : public ZTBaseMgr {
 public:
  static std::string buildCopyRequest(std::string_view src, std::string_view dst, int cseq) {
    return buildMediaCommand("copy", src, dst, cseq);
  }
  static std::string buildMoveRequest(std::string_view src, std::string_view dst, int cseq) {
    return buildMediaCommand("move", src, dst, cseq);
  }

 private:
  static std::string buildMediaCommand(std::string_view command, std::string_view src,
                                       std::string_view dst, int cseq);
};

}  // namespace korvu
