#pragma once

#include <string>
#include <string_view>

#include "core/protocol/ZTCommandRequest.h"

namespace korvu {

/// The request shapes that most kinds of data share.
///
/// Like every builder of a manager, they keep no state, so any number of threads may build at once;
/// they take the CSeq last; and they give an empty text for a request that must not be sent.
class ZTTermBaseManage {
 public:
  static std::string buildGetData(std::string_view data, int cseq) {
    return ZTCommandRequest::buildGetData(data, cseq);
  }
  static std::string buildGetDataId(int id, std::string_view data, int cseq) {
    return ZTCommandRequest::buildGetDataId(data, id, cseq);
  }
  static std::string buildSetDataIdBody(int id, std::string_view data, std::string_view body,
                                        int cseq) {
    return ZTCommandRequest::buildSetDataIdBody(data, id, body, cseq);
  }
  static std::string buildSetTypeIdName(int id, std::string_view type, std::string_view name,
                                        int cseq) {
    return ZTCommandRequest::buildSetTypeIdName(type, id, name, cseq);
  }
  static std::string buildDeleteTypeId(int id, std::string_view type, int cseq) {
    return ZTCommandRequest::buildDeleteTypeId(type, id, cseq);
  }

 protected:
  ~ZTTermBaseManage() = default;
};

}  // namespace korvu
