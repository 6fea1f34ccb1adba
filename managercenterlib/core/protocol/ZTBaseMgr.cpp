#include "core/protocol/ZTBaseMgr.h"

#include "core/support/Text.h"

namespace korvu {

void ZTBaseMgr::onServerDelete(std::string_view type, int id) {
  if (type != typeName_) return;
  onDeleted(id);
  notify(deletedCallback_, id);
}

int ZTBaseMgr::parseStatus(const char* text, const std::atomic<bool>* stop) {
  const int status = parseInt(text, stop);
  return status == 1 || status == 2 || status == 4 || status == 8 ? status : 0;
}

}  // namespace korvu
