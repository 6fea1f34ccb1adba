#pragma once

#include <string>

#include "managers/RecordMgr.h"

namespace korvu {

/// Schemes of all three kinds. A kind is a SchemeType; the builders give an empty text for any
/// other.
class ZTSchemeManage : public RecordMgr<ZTScheme> {
 public:
  ZTSchemeManage();

  /// `spare` is kept and never called.
  void setCallbacks(ListCallback list, KorvuEventCallback spare, ItemCallback scheme,
                    KorvuDeletedCallback deleted);

  /// The code that `operation`, one of kScheme's four, has for `kind`.
  static RequestType requestTypeFor(RequestType operation, int kind);

  static std::string buildListRequest(int kind, int cseq);
  /// First enables `scheme` and sets its type.
  static std::string buildAddRequest(ZTScheme& scheme, int kind, int cseq);
  static std::string buildUpdateRequest(const ZTScheme& scheme, int kind, int cseq);
  static std::string buildDeleteRequest(int id, int kind, int cseq);
  /// First flips the status of `scheme`.
  static std::string buildToggleStatusRequest(ZTScheme& scheme, int kind, int cseq);
  static std::string writeSchemeElement(const ZTScheme& scheme, int kind);

  /// The id in the latest answer, 0 if it had no scheme. For the run thread.
  int getCurrentId() const { return currentId_; }

  /// The answer to a deletion does not name the scheme, so the request has to. For the run thread.
  void onDeleteAccepted(int id, int kind) const;

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;
  void onServerDelete(std::string_view type, int id) override;

 private:
  Callback<KorvuEventCallback> spareSchemeCallback_;
  int currentId_ = 0;
  // Run thread only. Hosts may read the scheme of an add or an update answer, or of a push, until
  // the next one.
  ParsedRecord<ZTScheme> kept_;
};

}  // namespace korvu
