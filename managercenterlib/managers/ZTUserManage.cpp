/*
 * Reads and writes user accounts and passes answers and pushes about them on to the host. A table
 * of the four id lists drives both directions, so reading and writing stay in step. A list answer
 * is reported as a whole; an add or update answer carries one user, whose id and record are kept
 * until the next such answer.
 */
#include "managers/ZTUserManage.h"

#include <algorithm>

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "UserList";
constexpr char kItem[] = "User";
constexpr std::int32_t kMinLevel = 1;
constexpr std::int32_t kMaxLevel = 100;

// Ties the name of each list's element to the members that hold its ids and their count. A further
// row is enough to have a list both read and written.
constexpr struct {
  const char* element;
  std::int32_t* ZTUser::*ids;
  std::int32_t ZTUser::*count;
} kIdLists[] = {
    {"TermList", &ZTUser::terminalIds, &ZTUser::terminalCount},
    {"Captures", &ZTUser::captureIds, &ZTUser::captureCount},
    {"Mics", &ZTUser::micIds, &ZTUser::micCount},
    {"Fires", &ZTUser::fireIds, &ZTUser::fireCount},
};

ZTUser readUser(const XmlReader& element, ArrayStore& arrays) {
  ZTUser user = korvuNewUser();
  element.read("id", user.id);
  element.read("name", user.name);
  element.read("lv", user.lv);
  // Forces the level into 1 to 100 whatever the element held: 0 becomes 1, and 250 becomes 100.
  user.lv = std::clamp(user.lv, kMinLevel, kMaxLevel);
  element.read("fn", user.fn);
  element.read("pw", user.pw);
  element.read("m", user.m);
  element.read("ml", user.ml);
  element.read("tl", user.tl);
  for (const auto& [name, ids, count] : kIdLists) {
    // Children are taken without asking for their name, although userToXml writes them as "t".
    attachNumbers(element.child(name).children(), "i", arrays, user.*ids, user.*count);
  }
  return user;
}

}  // namespace

ZTUserManage::ZTUserManage()
    : RecordMgr({RequestType::kUserList, RequestType::kUserSpare}, kItem) {}

std::string ZTUserManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTUserManage::buildAddRequest(const ZTUser& user, int cseq) {
  return ZTCommandRequest::buildAddDataBody(kItem, userToXml(user), cseq);
}

std::string ZTUserManage::buildUpdateRequest(const ZTUser& user, int cseq) {
  return buildSetDataIdBody(user.id, kItem, userToXml(user), cseq);
}

std::string ZTUserManage::buildDeleteRequest(int id, int cseq) {
  return ZTCommandRequest::buildDeleteDataId(kItem, id, cseq);
}

ParsedRecord<ZTUser> ZTUserManage::parseUserElement(const MessageBody& body,
                                                    const XmlReader& element) {
  return readRecord(body, element, readUser);
}

ParsedList<ZTUser> ZTUserManage::parseUserList(const MessageBody& body) {
  return readList(body, kList, readUser);
}

// The level is written as given; only readUser clamps it.
std::string ZTUserManage::userToXml(const ZTUser& user) {
  XmlWriter element(kItem);
  element.write("id", user.id);
  element.write("name", user.name);
  element.write("lv", user.lv);
  element.write("fn", user.fn);
  element.write("pw", user.pw);
  element.write("m", user.m);
  element.write("ml", user.ml);
  element.write("tl", user.tl);
  for (const auto& [name, ids, count] : kIdLists) {
    element.addChild(name).addIds("t", "i", element.requireEntries(user.*ids, user.*count));
  }
  return element.print();
}

void ZTUserManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kUserList) {
    // With kArray, unlike the kNull that the terminal manager passes for its empty list.
    notifyList(parseUserList(body), EmptyList::kArray);
  } else if (requestType == RequestType::kUserAdd || requestType == RequestType::kUserUpdate) {
    auto user = parseUserElement(body, body.find(kItem));
    // Taken before the move below, after which `user` can no longer be relied on. An answer
    // without a user resets the id to 0, so an older id is not mistaken for the new one.
    lastUserId_ = user ? user->record.id : 0;
    notifyKept(std::move(user), kept_);
  }
}

// A push holds a single user and leaves the last user id and the kept record as they are.
void ZTUserManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::User) notifyItem(parseUserElement(body, body.find(kItem)));
}

}  // namespace korvu
