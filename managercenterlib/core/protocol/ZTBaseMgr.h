#pragma once

#include <atomic>
#include <string_view>

#include "core/protocol/MessageBody.h"
#include "core/protocol/RequestType.h"
#include "core/support/Callback.h"

namespace korvu {

/// What the manage centre offers every answer and every push to. A manager acts only on the request
/// types and names that are its own. All on...() operations run on the run thread.
class ZTBaseMgr {
 public:
  virtual ~ZTBaseMgr() = default;

  /// A "200 OK" answer.
  virtual void onResponse(RequestType, const MessageBody&) {}
  /// A "400 Error" answer.
  virtual void onRequestFailed(RequestType) {}
  /// A pushed "SET" that names a Data item.
  virtual void onServerSetData(std::string_view /*data*/, const MessageBody& body) {
    onServerSet(body);
  }
  virtual void onServerSet(const MessageBody&) {}
  /// A pushed "DELETE".
  virtual void onServerDelete(std::string_view type, int id);
  /// Runs before the deleted-item callback.
  virtual void onDeleted(int /*id*/) {}

  /// 0 when the manager handles the type, -1 when not.
  int findRequestType(RequestType requestType) const {
    return handledTypes_.contains(requestType) ? 0 : -1;
  }

  /// From now on no host callback starts. Any thread may call this.
  void silence() { silenced_ = true; }

  /// One of the status bits 1, 2, 4 and 8, else 0.
  static int parseStatus(const char* text, const std::atomic<bool>* stop = nullptr);

 protected:
  /// `typeName` is the Type of the pushed deletions that concern this manager.
  explicit ZTBaseMgr(RequestRange handledTypes = {}, std::string_view typeName = {})
      : handledTypes_(handledTypes), typeName_(typeName) {}

  /// The one way to call the host. The caller holds no lock.
  template <class Function, class... Arguments>
  void notify(const Callback<Function>& callback, Arguments... arguments) const {
    if (const Function function = callback.get(); function && !silenced_) function(arguments...);
  }

  Callback<void (*)(int id)> deletedCallback_;

 private:
  const RequestRange handledTypes_;
  const std::string_view typeName_;
  std::atomic<bool> silenced_ = false;
};

}  // namespace korvu
