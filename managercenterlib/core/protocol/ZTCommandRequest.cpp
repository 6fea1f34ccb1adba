#include "core/protocol/ZTCommandRequest.h"

#include "core/support/Owned.h"
#include "core/support/Text.h"

namespace korvu {
namespace {

ZTCommandRequest request(ZTCommandRequest& (ZTCommandRequest::*startLine)(), int cseq) {
  ZTCommandRequest message;
  (message.*startLine)().appendCSeq(cseq);
  return message;
}

ZTCommandRequest getRequest(int cseq) { return request(&ZTCommandRequest::startGet, cseq); }
ZTCommandRequest setRequest(int cseq) { return request(&ZTCommandRequest::startSet, cseq); }
ZTCommandRequest addRequest(int cseq) { return request(&ZTCommandRequest::startAdd, cseq); }
ZTCommandRequest keepRequest(int cseq) { return request(&ZTCommandRequest::startKeep, cseq); }
ZTCommandRequest deleteRequest(int cseq) { return request(&ZTCommandRequest::startDelete, cseq); }
ZTCommandRequest loginRequest(int cseq) { return request(&ZTCommandRequest::startLogin, cseq); }

std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

ZTCommandRequest& ZTCommandRequest::start(std::string_view line) {
  message_ = line;
  refused_ = false;
  return *this;
}

ZTCommandRequest& ZTCommandRequest::header(std::string_view name, std::string_view value) {
  refused_ |= hasLineBreak(value);
  message_.append(name).append(value).append(grammar::kLineEnd);
  return *this;
}

ZTCommandRequest& ZTCommandRequest::header(std::string_view name, int value) {
  return header(name, std::to_string(value));
}

ZTCommandRequest& ZTCommandRequest::appendOption(const unsigned* values, int count) {
  if (isMissingArray(values, count)) return *this;
  return header(grammar::kOption, joinIds(entriesOf(values, count)));
}

ZTCommandRequest& ZTCommandRequest::endHeaders() { return appendBody(grammar::kLineEnd); }

ZTCommandRequest& ZTCommandRequest::appendBody(std::string_view text) {
  message_ += text;
  return *this;
}

std::string ZTCommandRequest::getMessage() const { return refused_ ? std::string() : message_; }

std::string ZTCommandRequest::finish() { return endHeaders().getMessage(); }

std::string ZTCommandRequest::finishWithBody(std::string_view body) {
  refused_ |= body.empty();
  appendContextLength(static_cast<int>(body.size()));
  return endHeaders().appendBody(body).getMessage();
}

std::string ZTCommandRequest::finishCommand(std::string_view data, std::string_view body,
                                            int cseq) {
  appendData(data).appendCSeq(cseq);
  return body.empty() ? finish() : finishWithBody(body);
}

std::string ZTCommandRequest::buildGetData(std::string_view data, int cseq) {
  return getRequest(cseq).appendData(data).finish();
}

std::string ZTCommandRequest::buildGetDataId(std::string_view data, int id, int cseq) {
  return getRequest(cseq).appendData(data).appendId(id).finish();
}

std::string ZTCommandRequest::buildSetDataIdBody(std::string_view data, int id,
                                                 std::string_view body, int cseq) {
  return setRequest(cseq).appendData(data).appendId(id).finishWithBody(body);
}

std::string ZTCommandRequest::buildDeleteTypeId(std::string_view type, int id, int cseq) {
  return deleteRequest(cseq).appendType(type).appendId(id).finish();
}

std::string ZTCommandRequest::buildDeleteDataId(std::string_view data, int id, int cseq) {
  return deleteRequest(cseq).appendData(data).appendId(id).finish();
}

std::string ZTCommandRequest::buildSetTypeIdName(std::string_view type, int id,
                                                 std::string_view name, int cseq) {
  return setRequest(cseq).appendType(type).appendId(id).appendName(name).finish();
}

std::string ZTCommandRequest::buildSetTypeIdVolume(std::string_view type, int id, int volume,
                                                   int cseq) {
  return setRequest(cseq).appendType(type).appendId(id).appendVolume(volume).finish();
}

std::string ZTCommandRequest::buildKeepTypeIdVolume(std::string_view type, int id, int volume,
                                                    int cseq) {
  return keepRequest(cseq).appendType(type).appendId(id).appendVolume(volume).finish();
}

std::string ZTCommandRequest::buildSetTypeIdPower(std::string_view type, int id, int power,
                                                  int cseq) {
  return setRequest(cseq).appendType(type).appendId(id).appendPower(lowByte(power)).finish();
}

std::string ZTCommandRequest::buildKeepTypeIdPower(std::string_view type, int id, int power,
                                                   int cseq) {
  return keepRequest(cseq).appendType(type).appendId(id).appendPower(lowByte(power)).finish();
}

std::string ZTCommandRequest::buildSetTypeOptionVolume(const unsigned* ids, int count,
                                                       std::string_view type, int volume,
                                                       int cseq) {
  return setRequest(cseq).appendType(type).appendOption(ids, count).appendVolume(volume).finish();
}

std::string ZTCommandRequest::buildSetDataBody(std::string_view data, std::string_view body,
                                               int cseq) {
  return setRequest(cseq).appendData(data).finishWithBody(body);
}

std::string ZTCommandRequest::buildAddDataBody(std::string_view data, std::string_view body,
                                               int cseq) {
  return addRequest(cseq).appendData(data).finishWithBody(body);
}

std::string ZTCommandRequest::buildLogin(std::string_view user, std::string_view passwd, int cseq) {
  return loginRequest(cseq).appendUser(user).appendPasswd(passwd).finish();
}

std::string ZTCommandRequest::buildTypedLogin(std::string_view user, std::string_view passwd,
                                              std::string_view type, int id, int cseq) {
  ZTCommandRequest message = loginRequest(cseq);
  return message.appendType(type).appendId(id).appendUser(user).appendPasswd(passwd).finish();
}

std::string ZTCommandRequest::buildOnline(int cseq) {
  return request(&ZTCommandRequest::startOnline, cseq).finish();
}

std::string ZTCommandRequest::buildOkReply(int cseq) {
  return request(&ZTCommandRequest::startOkReply, cseq).finish();
}

std::string ZTCommandRequest::buildErrorReply(int cseq) {
  return request(&ZTCommandRequest::startErrorReply, cseq).finish();
}

std::string ZTCommandRequest::buildSetCommand(std::string_view data, std::string_view body,
                                              int cseq) {
  return ZTCommandRequest().startSet().finishCommand(data, body, cseq);
}

std::string ZTCommandRequest::buildGetCommand(std::string_view data, int cseq) {
  return buildGetCommandBody(data, {}, cseq);
}

std::string ZTCommandRequest::buildGetCommandBody(std::string_view data, std::string_view body,
                                                  int cseq) {
  return ZTCommandRequest().startGet().finishCommand(data, body, cseq);
}

}  // namespace korvu
