#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol/Grammar.h"

namespace korvu {

/// Writes one protocol message: start line, header lines, blank line, body.
///
/// A message that must not be sent comes out as an empty text. That is one with a line break in a
/// header value, which would let a name forge further headers, or one whose body is missing.
class ZTCommandRequest {
 public:
  ZTCommandRequest& startLogin() { return start(grammar::kLoginLine); }
  ZTCommandRequest& startOnline() { return start(grammar::kOnlineLine); }
  ZTCommandRequest& startSet() { return start(grammar::kSetLine); }
  ZTCommandRequest& startAdd() { return start(grammar::kAddLine); }
  ZTCommandRequest& startGet() { return start(grammar::kGetLine); }
  ZTCommandRequest& startRun() { return start(grammar::kRunLine); }
  ZTCommandRequest& startEnd() { return start(grammar::kEndLine); }
  ZTCommandRequest& startKeep() { return start(grammar::kKeepLine); }
  ZTCommandRequest& startDelete() { return start(grammar::kDeleteLine); }
  ZTCommandRequest& startOkReply() { return start(grammar::kOkLine); }
  ZTCommandRequest& startErrorReply() { return start(grammar::kErrorLine); }

  ZTCommandRequest& appendCSeq(int cseq) { return header(grammar::kCSeq, cseq); }
  ZTCommandRequest& appendId(int id) { return header(grammar::kId, id); }
  ZTCommandRequest& appendVolume(int volume) { return header(grammar::kVolume, volume); }
  ZTCommandRequest& appendContextLength(int size) { return header(grammar::kContextLength, size); }
  ZTCommandRequest& appendMission(int id) { return appendMissionText(std::to_string(id)); }
  ZTCommandRequest& appendPower(std::uint8_t power) { return header(grammar::kPower, power); }
  ZTCommandRequest& appendData(std::string_view text) { return header(grammar::kData, text); }
  ZTCommandRequest& appendType(std::string_view text) { return header(grammar::kType, text); }
  ZTCommandRequest& appendName(std::string_view text) { return header(grammar::kName, text); }
  ZTCommandRequest& appendUser(std::string_view text) { return header(grammar::kUser, text); }
  ZTCommandRequest& appendPasswd(std::string_view text) { return header(grammar::kPasswd, text); }
  ZTCommandRequest& appendMissionText(std::string_view text) {
    return header(grammar::kMission, text);
  }
  /// Writes no line for a null list with a positive count.
  ZTCommandRequest& appendOption(const unsigned* values, int count);
  ZTCommandRequest& endHeaders();
  ZTCommandRequest& appendBody(std::string_view text);

  std::string getMessage() const;

  /// The message, closed with the blank line.
  std::string finish();
  /// The message, closed with the body's length, the blank line and the body.
  std::string finishWithBody(std::string_view body);

  static std::string_view getXmlDeclaration() { return grammar::kXmlDeclaration; }
  static std::string_view getCSeqHeader() { return grammar::kCSeq; }
  static std::string_view getDataHeader() { return grammar::kData; }
  static std::string_view getContextLengthHeader() { return grammar::kContextLength; }
  static std::string_view getLineEnd() { return grammar::kLineEnd; }
  static std::string_view getGetLine() { return grammar::kGetLine; }
  static std::string_view getSetLine() { return grammar::kSetLine; }
  static std::string_view getOnlineLine() { return grammar::kOnlineLine; }
  static std::string_view getOkLine() { return grammar::kOkLine; }
  static std::string_view getErrorLine() { return grammar::kErrorLine; }

  // Whole messages, named after their lines. The CSeq line follows the start line.
  static std::string buildGetData(std::string_view data, int cseq);
  static std::string buildGetDataId(std::string_view data, int id, int cseq);
  static std::string buildSetDataIdBody(std::string_view data, int id, std::string_view body,
                                        int cseq);
  static std::string buildDeleteTypeId(std::string_view type, int id, int cseq);
  static std::string buildDeleteDataId(std::string_view data, int id, int cseq);
  static std::string buildSetTypeIdName(std::string_view type, int id, std::string_view name,
                                        int cseq);
  static std::string buildSetTypeIdVolume(std::string_view type, int id, int volume, int cseq);
  static std::string buildKeepTypeIdVolume(std::string_view type, int id, int volume, int cseq);
  static std::string buildSetTypeIdPower(std::string_view type, int id, int power, int cseq);
  static std::string buildKeepTypeIdPower(std::string_view type, int id, int power, int cseq);
  static std::string buildSetTypeOptionVolume(const unsigned* ids, int count, std::string_view type,
                                              int volume, int cseq);
  static std::string buildSetDataBody(std::string_view data, std::string_view body, int cseq);
  static std::string buildAddDataBody(std::string_view data, std::string_view body, int cseq);
  static std::string buildLogin(std::string_view user, std::string_view passwd, int cseq);
  static std::string buildTypedLogin(std::string_view user, std::string_view passwd,
                                     std::string_view type, int id, int cseq);
  static std::string buildOnline(int cseq);
  static std::string buildOkReply(int cseq);
  static std::string buildErrorReply(int cseq);

  // Commands put Data before CSeq, and their body is optional.
  static std::string buildSetCommand(std::string_view data, std::string_view body, int cseq);
  static std::string buildGetCommand(std::string_view data, int cseq);
  static std::string buildGetCommandBody(std::string_view data, std::string_view body, int cseq);

 private:
  ZTCommandRequest& start(std::string_view line);
  ZTCommandRequest& header(std::string_view name, std::string_view value);
  ZTCommandRequest& header(std::string_view name, int value);
  std::string finishCommand(std::string_view data, std::string_view body, int cseq);

  std::string message_;
  bool refused_ = false;
};

}  // namespace korvu
