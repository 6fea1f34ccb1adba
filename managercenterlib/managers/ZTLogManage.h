#pragma once

#include <memory_resource>
#include <string>
#include <vector>

#include "core/protocol/ZTBaseMgr.h"
#include "core/support/Owned.h"

namespace korvu {

/// One task event. Its texts come from the allocator that it is made with: the log's, for one that
/// is read.
struct ZTServiceLogDataField {
  using allocator_type = std::pmr::polymorphic_allocator<>;

  ZTServiceLogDataField() = default;
  explicit ZTServiceLogDataField(const allocator_type& allocator)
      : task_name(allocator),
        task_type(allocator),
        event(allocator),
        user(allocator),
        result(allocator) {}
  ZTServiceLogDataField(const ZTServiceLogDataField& other, const allocator_type& allocator)
      : ZTServiceLogDataField(allocator) {
    *this = other;
  }
  ZTServiceLogDataField(ZTServiceLogDataField&& other, const allocator_type& allocator)
      : ZTServiceLogDataField(allocator) {
    *this = std::move(other);
  }
  // Made with the memory that it is given, or moved to the default memory, as OwnedList says.
  ZTServiceLogDataField(ZTServiceLogDataField&& other)
      : ZTServiceLogDataField(std::move(other), allocator_type()) {}
  ZTServiceLogDataField(const ZTServiceLogDataField&) = delete;
  ZTServiceLogDataField& operator=(const ZTServiceLogDataField&) = default;
  ZTServiceLogDataField& operator=(ZTServiceLogDataField&&) = default;

  std::int32_t time = 0;
  std::pmr::string task_name;
  std::pmr::string task_type;
  std::pmr::string event;
  std::pmr::string user;
  std::pmr::string result;
};

using ZTServiceLogData = std::pmr::vector<ZTServiceLogDataField>;

/// The server's service log. It keeps the lines of the latest answer, which belong to the run
/// thread.
class ZTLogManage : public ZTBaseMgr {
 public:
  using LogCallback = void (*)(ZTServiceLogData* lines);

  /// Null switches the callback off.
  void setCallback(LogCallback callback) { callback_.set(callback); }

  static std::string buildServiceLogRequest(int cseq);

  /// Reads the log out of a whole received message; -1 when that holds none.
  int readReceivedText(std::string_view text);
  void appendLinesTo(ZTServiceLogData& list) const;
  void notifyServiceLog() const;

  void onResponse(RequestType requestType, const MessageBody& body) override;

 private:
  void readLines(const MessageBody& body);

  OwnedList<ZTServiceLogDataField> lines_;
  Callback<LogCallback> callback_;
};

}  // namespace korvu
