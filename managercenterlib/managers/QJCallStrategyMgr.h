#pragma once

#include <span>

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// Call strategies: a user's named sets of terminals.
class QJCallStrategyMgr : public ZTTermBaseManage, public RecordMgr<QJCallStrategy> {
 public:
  QJCallStrategyMgr();

  static std::string buildListRequest(int cseq);
  static std::string buildAddRequest(const QJCallStrategy& strategy, int cseq);
  static std::string buildUpdateRequest(const QJCallStrategy& strategy, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildSetListRequest(std::span<const QJCallStrategy> strategies, int cseq);

  static QJCallStrategy parseCallStrategy(const XmlReader& element, ArrayStore& arrays);
  static ParsedList<QJCallStrategy> parseCallStrategyList(const MessageBody& body);
  static std::string callStrategyToXml(const QJCallStrategy& strategy);

  /// One array of copies that have their own ids.
  static OwnedList<QJCallStrategy> copyToArray(std::span<const QJCallStrategy> strategies);
  /// 0 when both are empty, else -1.
  static int compareLists(std::span<const QJCallStrategy> a, std::span<const QJCallStrategy> b) {
    return a.empty() && b.empty() ? 0 : -1;
  }

  /// The id in the latest add answer, 0 if it had no strategy. For the run thread.
  int getCurrentId() const { return currentId_; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  int currentId_ = 0;
};

}  // namespace korvu
