#pragma once

#include <atomic>
#include <string_view>

namespace korvu {

/// One received message: its five known headers and its XML body. The texts point into the message
/// that was parsed and live no longer than it.
class ZTServerRequest {
 public:
  /// Once `stop` is set, the body is left empty.
  void parse(std::string_view text, const std::atomic<bool>* stop = nullptr);
  void reset() { *this = {}; }

  void parseHeaderLine(std::string_view line);

  /// The first of CSeq, Type, Data, Id and ContextLength, in that order, whose name stands anywhere
  /// in `line`; -1 for none.
  static int findHeader(std::string_view line);
  /// Everything after the first occurrence of that header's name.
  static std::string_view getHeaderValue(int index, std::string_view text);

  void parseCSeq(std::string_view text);
  void parseType(std::string_view text);
  void parseData(std::string_view text);
  void parseId(std::string_view text);
  void parseContextLength(std::string_view text);
  void extractBody(std::string_view text, const std::atomic<bool>* stop = nullptr);

  int getCSeq() const { return cseq_; }
  std::string_view getType() const { return type_; }
  std::string_view getData() const { return data_; }
  int getId() const { return id_; }
  int getContextLength() const { return contextLength_; }
  std::string_view getBody() const { return body_; }

 private:
  int cseq_ = -1;
  std::string_view type_;
  std::string_view data_;
  int id_ = -1;
  int contextLength_ = 0;
  std::string_view body_;
};

}  // namespace korvu
