#include "managers/ZTMediaManage.h"

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"

namespace korvu {

std::string ZTMediaManage::buildMediaCommand(std::string_view command, std::string_view src,
                                             std::string_view dst, int cseq) {
  constexpr char kItem[] = "MediaMng";
  XmlWriter element(kItem);
  element.writeText("command", command);
  element.addChild("MediaInfo").writeText("src", src).writeText("dst", dst);
  return ZTCommandRequest::buildSetDataBody(kItem, element.print(), cseq);
}

}  // namespace korvu
