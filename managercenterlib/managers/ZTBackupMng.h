#pragma once

#include <string>

#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

/// Backing the server's configuration up into a file on the server, and restoring it.
class ZTBackupMng : public ZTBaseMgr {
 public:
  static std::string buildBackupServerRequest(std::string_view fileName, int cseq);
  static std::string buildRecoverServerRequest(std::string_view fileName, int cseq);
};

}  // namespace korvu
