#pragma once

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The fire-alarm linkages.
class ZTFireManage : public ZTTermBaseManage, public RecordMgr<ZTFire> {
 public:
  ZTFireManage();

  /// `second` is kept and never called.
  void setCallbacks(ListCallback list, KorvuEventCallback second, KorvuDeletedCallback deleted,
                    ItemCallback item);

  static std::string buildListRequest(int cseq);
  static std::string buildGetRequest(int id, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildRenameRequest(int id, std::string_view name, int cseq);
  static std::string buildUpdateRequest(const ZTFire& fire, int cseq);

  static ZTFire parseFireElement(const XmlReader& element, ArrayStore& arrays);
  static ParsedList<ZTFire> parseFireList(const MessageBody& body);
  /// The first fire alarm of a list.
  static ParsedRecord<ZTFire> parseFire(const MessageBody& body);
  static std::string fireToXml(const ZTFire& fire);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  Callback<KorvuEventCallback> secondCallback_;
};

}  // namespace korvu
