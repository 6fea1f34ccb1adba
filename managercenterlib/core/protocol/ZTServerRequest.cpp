#include "core/protocol/ZTServerRequest.h"

#include <iterator>

#include "core/protocol/Grammar.h"
#include "core/protocol/ZTMsgCheck.h"
#include "core/support/Text.h"

namespace korvu {
namespace {

constexpr auto kNotFound = std::string_view::npos;

constexpr struct {
  std::string_view name;
  void (ZTServerRequest::*parse)(std::string_view);
} kHeaders[] = {
    {grammar::kCSeq, &ZTServerRequest::parseCSeq},
    {grammar::kType, &ZTServerRequest::parseType},
    {grammar::kData, &ZTServerRequest::parseData},
    {grammar::kId, &ZTServerRequest::parseId},
    {grammar::kContextLength, &ZTServerRequest::parseContextLength},
};
constexpr int kHeaderCount = std::size(kHeaders);

std::string_view textAfter(std::string_view name, std::string_view text) {
  const std::size_t position = text.find(name);
  return position == kNotFound ? std::string_view() : text.substr(position + name.size());
}

}  // namespace

void ZTServerRequest::parse(std::string_view text, const std::atomic<bool>* stop) {
  reset();
  extractBody(text, stop);
  for (std::size_t end; (end = text.find(grammar::kLineEnd)) != kNotFound;) {
    parseHeaderLine(text.substr(0, end));
    text.remove_prefix(end + grammar::kLineEnd.size());
    if (text.starts_with(grammar::kLineEnd)) break;
  }
}

void ZTServerRequest::parseHeaderLine(std::string_view line) {
  if (const int index = findHeader(line); index >= 0) (this->*kHeaders[index].parse)(line);
}

int ZTServerRequest::findHeader(std::string_view line) {
  for (int index = 0; index < kHeaderCount; ++index) {
    if (line.find(kHeaders[index].name) != kNotFound) return index;
  }
  return -1;
}

std::string_view ZTServerRequest::getHeaderValue(int index, std::string_view text) {
  return index >= 0 && index < kHeaderCount ? textAfter(kHeaders[index].name, text) : "";
}

void ZTServerRequest::parseCSeq(std::string_view text) {
  cseq_ = parseInt(textAfter(grammar::kCSeq, text));
}

void ZTServerRequest::parseType(std::string_view text) { type_ = textAfter(grammar::kType, text); }

void ZTServerRequest::parseData(std::string_view text) { data_ = textAfter(grammar::kData, text); }

void ZTServerRequest::parseId(std::string_view text) {
  id_ = parseInt(textAfter(grammar::kId, text));
}

void ZTServerRequest::parseContextLength(std::string_view text) {
  contextLength_ = parseInt(textAfter(grammar::kContextLength, text));
}

void ZTServerRequest::extractBody(std::string_view text, const std::atomic<bool>* stop) {
  if (const std::string_view xml = ZTMsgCheck::extractXml(text, stop); !xml.empty()) body_ = xml;
}

}  // namespace korvu
