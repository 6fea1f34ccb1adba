#pragma once

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The operators' accounts.
class ZTUserManage : public ZTTermBaseManage, public RecordMgr<ZTUser> {
 public:
  ZTUserManage();

  static std::string buildListRequest(int cseq);
  static std::string buildAddRequest(const ZTUser& user, int cseq);
  static std::string buildUpdateRequest(const ZTUser& user, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);

  /// Reads an element of any name; the login answer's user too.
  static ParsedRecord<ZTUser> parseUserElement(const MessageBody& body, const XmlReader& element);
  static ParsedList<ZTUser> parseUserList(const MessageBody& body);
  static std::string userToXml(const ZTUser& user);

  /// The id in the latest add or update answer, 0 if it had no user. For the run thread.
  int getLastUserId() const { return lastUserId_; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  int lastUserId_ = 0;
  // Run thread only. Hosts may read the user of an add or an update answer until the next one.
  ParsedRecord<ZTUser> kept_;
};

}  // namespace korvu
