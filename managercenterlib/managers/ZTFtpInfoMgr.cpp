#include "managers/ZTFtpInfoMgr.h"

namespace korvu {
namespace {

constexpr char kItem[] = "FtpUser";

}  // namespace

std::string ZTFtpInfoMgr::buildGetRequest(int cseq) { return buildGetData(kItem, cseq); }

void ZTFtpInfoMgr::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType != RequestType::kFtpUser) return;
  const XmlReader element = body.find(kItem);
  if (!element) return;
  element.read("user", account_.user);
  element.read("passwd", account_.passwd);
  element.read("ip", account_.ip);
  element.read("port", account_.port);
  notify(callback_, &account_);
}

}  // namespace korvu
