/*
 * Turns terminals into XML and back, and builds the requests that list them or change their volume
 * and power. Two readers share readTerminal and then differ: the one for lists caps volumes, the
 * one for a single terminal is stricter about status and power. Answers to a list request reach
 * the host as one list, while lists pushed by the server are reported terminal by terminal. The
 * parsers and builders keep no state.
 */
#include "managers/ZTTerminalManage.h"

#include <algorithm>

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "TerminalList";
constexpr char kItem[] = "Terminal";
constexpr std::int32_t kMaxVolume = 100;

// Reads what both kinds of reading have in common; each caller then adjusts the fields on which it
// differs.
ZTTerminal readTerminal(const XmlReader& element) {
  ZTTerminal terminal = korvuNewTerminal();
  element.read("id", terminal.head.id);
  element.read("name", terminal.head.name);
  element.read("ip", terminal.head.ip);
  element.read("status", terminal.head.status);
  element.read("type", terminal.head.type);
  element.read("context", terminal.context);
  element.read("volume", terminal.volume);
  element.readFlag("power", terminal.power);
  element.read("last", terminal.last);
  // The spelling is part of the message format. terminalToXml writes the same name, so the two
  // must change together.
  element.read("defaultVolumn", terminal.defaultVolumn);
  element.readFlag("defaultPower", terminal.defaultPower);
  element.readFlag("isDefault", terminal.isDefault);
  element.read("taskType", terminal.taskType);
  element.read("taskID", terminal.taskID);
  element.read("media", terminal.media);
  element.read("strategy_id", terminal.strategy_id);
  return terminal;
}

ZTTerminal readListedTerminal(const XmlReader& element) {
  ZTTerminal terminal = readTerminal(element);
  // Only the upper end is bounded: 130 becomes 100, and 40 stays 40.
  terminal.volume = std::min(terminal.volume, kMaxVolume);
  terminal.defaultVolumn = std::min(terminal.defaultVolumn, kMaxVolume);
  return terminal;
}

// A list without children gives a blank terminal.
ZTTerminal readFirstTerminal(const XmlReader& element) {
  // Takes exactly 1 as on: a 2, or a value that cannot be read, gives false.
  const auto isOne = [&](const char* name) {
    int value = 0;
    return element.read(name, value) && value == 1;
  };
  ZTTerminal terminal = readTerminal(element);
  // This and the two lines below replace what readTerminal has just stored, so they have to follow
  // it. The volumes are not capped here: 130 stays 130.
  element.readStatus("status", terminal.head.status);
  terminal.power = isOne("power");
  terminal.defaultPower = isOne("defaultPower");
  return terminal;
}

}  // namespace

// The braces hold the ends of the range of request types that belong to this manager. Of these,
// onResponse acts on kTerminalList alone.
ZTTerminalManage::ZTTerminalManage()
    : RecordMgr({RequestType::kTerminalList, RequestType::kTerminalDefaultVolume}, kTypeName) {}

std::string ZTTerminalManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTTerminalManage::buildSetVolumeRequest(int id, std::string_view type, int volume,
                                                    int cseq) {
  return ZTCommandRequest::buildSetTypeIdVolume(type, id, volume, cseq);
}

std::string ZTTerminalManage::buildSetVolumesRequest(const unsigned* ids, int count,
                                                     std::string_view type, int volume, int cseq) {
  // Without an array there is nothing to address, so the text is empty, which means that no
  // request may be sent. `count` is passed on unchecked and has to match the array.
  return ids ? ZTCommandRequest::buildSetTypeOptionVolume(ids, count, type, volume, cseq) : "";
}

std::string ZTTerminalManage::buildSetPowerRequest(int id, std::string_view type, int power,
                                                   int cseq) {
  return ZTCommandRequest::buildSetTypeIdPower(type, id, power, cseq);
}

// Default values go out in the keep form of the request, unlike the set form that
// buildSetPowerRequest uses for the current state. The command builder takes the type before the
// id, the reverse of the order here.
std::string ZTTerminalManage::buildSetDefaultPowerRequest(int id, std::string_view type, int power,
                                                          int cseq) {
  return ZTCommandRequest::buildKeepTypeIdPower(type, id, power, cseq);
}

std::string ZTTerminalManage::buildSetDefaultVolumeRequest(int id, std::string_view type,
                                                           int volume, int cseq) {
  return ZTCommandRequest::buildKeepTypeIdVolume(type, id, volume, cseq);
}

// The id goes out twice, once in the request itself and once within the terminal's XML.
std::string ZTTerminalManage::buildUpdateRequest(const ZTTerminal& terminal, int cseq) {
  return buildSetDataIdBody(terminal.head.id, kItem, terminalToXml(terminal), cseq);
}

ParsedList<ZTTerminal> ZTTerminalManage::parseTerminalList(const MessageBody& body) {
  return readList(body, kList, readListedTerminal);
}

ParsedRecord<ZTTerminal> ZTTerminalManage::parseTerminal(const MessageBody& body) {
  return readFirst(body, kList, readFirstTerminal, WhenEmpty::kBlank);
}

// Writes each field that readTerminal reads, under the same name, so a new field needs a line in
// both. Values go out as they stand; the cap on volumes applies only when a list is read.
std::string ZTTerminalManage::terminalToXml(const ZTTerminal& terminal) {
  XmlWriter element(kItem);
  element.write("id", terminal.head.id);
  element.write("name", terminal.head.name);
  element.write("type", terminal.head.type);
  element.write("status", terminal.head.status);
  element.write("context", terminal.context);
  element.write("volume", terminal.volume);
  element.write("power", terminal.power);
  element.write("ip", terminal.head.ip);
  element.write("last", terminal.last);
  element.write("defaultPower", terminal.defaultPower);
  element.write("defaultVolumn", terminal.defaultVolumn);
  element.write("isDefault", terminal.isDefault);
  element.write("taskType", terminal.taskType);
  element.write("taskID", terminal.taskID);
  element.write("media", terminal.media);
  element.write("strategy_id", terminal.strategy_id);
  return element.print();
}

// Answers to the setting requests pass without effect here. A list without terminals is reported
// with kNull, where the user manager asks for kArray.
void ZTTerminalManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kTerminalList)
    notifyList(parseTerminalList(body), EmptyList::kNull);
}

// A push carries no request type, so the kind of the body decides whether it is for this manager.
void ZTTerminalManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::TerminalList) notifyEach(parseTerminalList(body));
}

}  // namespace korvu
