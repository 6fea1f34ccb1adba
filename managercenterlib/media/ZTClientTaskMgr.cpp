#include "media/ZTClientTaskMgr.h"

#include <algorithm>
#include <memory_resource>

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"
#include "core/support/Guarded.h"
#include "core/support/ZTTcpSocket.h"
#include "media/QJAppFileSession.h"
#include "media/codec/ImaAdpcm.h"

namespace korvu {
namespace {

using SeekState = ZTClientSeekAction::State;

constexpr char kSeek[] = "Seek";
constexpr char kAppSession[] = "AppSession";

constexpr TaskFamily kClientTasks = [] {
  TaskFamily family = kPlayTasks;
  family.listDataName = "ClientTaskList";
  family.itemDataName = "ClientTask";
  family.taskType = kTaskClientCapture;
  family.requests = {};  // None of its failures is a task event.
  return family;
}();

constexpr struct {
  std::string_view word;
  KorvuSeekEvent event;
  std::optional<SeekState> state;  // Nothing closes the action.
} kSeekPushes[] = {
    {"Helped", kSeekHelped, SeekState::kHelped},
    {"HelpCancel", kSeekHelpCancel, std::nullopt},
    {"HelpDone", kSeekHelpDone, std::nullopt},
    {"HelpOk", kSeekHelpOk, SeekState::kHelpOk},
};

std::string buildSeek(std::string_view word, int id, int cseq) {
  const std::string body = XmlWriter(kSeek).writeText("Data", word).write("Id", id).print();
  return ZTCommandRequest::buildSetCommand(kSeek, body, cseq);
}

std::string buildAppSession(std::string_view option, int cseq) {
  const std::string body = XmlWriter(kAppSession).writeText("Option", option).print();
  return ZTCommandRequest::buildSetCommand(kAppSession, body, cseq);
}

std::shared_ptr<ZTUdpSocket> channelFor(const XmlReader& order) {
  return order.word("SocketMode") == "TCP" ? std::make_shared<ZTTcpSocket>()
                                           : std::make_shared<ZTUdpSocket>();
}

template <class Session>
std::shared_ptr<ZTSession> makeSession(SessionOwner& owner) {
  return {std::make_unique<Session>(owner).release(), ZTSession::Deleter()};
}

std::shared_ptr<ZTSession> sessionFor(const MZRTask& task, SessionOwner& owner) {
  if (task.type == kTaskClientApp) return makeSession<QJAppFileSession>(owner);
  return makeSession<QJFileSession>(owner);
}

struct Sent {
  std::int64_t offered;
  int taken;
};

Sent sendPacket(ZTUdpSocket& channel, const char* data, int len) {
  if (channel.isTcp()) return {len, channel.send(data, len)};
  constexpr int kMaxDatagramBytes = 65507;
  const std::int64_t size = std::int64_t{kDatagramHeaderBytes} + len;
  if (size > kMaxDatagramBytes) return {size, -1};

  // Room for any frame of ours, so that streaming never allocates.
  char room[8192];
  std::pmr::monotonic_buffer_resource memory(room, sizeof room);
  std::pmr::string datagram(static_cast<std::size_t>(size), '\0', &memory);
  std::copy_n(data, len, datagram.data() + kDatagramHeaderBytes);
  return {size, channel.send(datagram.data(), static_cast<int>(size))};
}

}  // namespace

ZTClientTaskMgr::ZTClientTaskMgr(MediaOwner& owner)
    : ZTTaskBaseManage(kClientTasks, {RequestType::kClientTaskList, RequestType::kAppSessionPause}),
      owner_(owner) {}

ZTClientTaskMgr::~ZTClientTaskMgr() {
  stopForGood();
  guarded([this] { stopPlaySession(); });
  joinSessions();
}

void ZTClientTaskMgr::setServerAddress(std::string host) {
  const LockGuard guard(&lock_);
  serverAddress_ = std::move(host);
}

void ZTClientTaskMgr::setTask(const MZRTask& task) {
  OwnedTask copy(task);
  const LockGuard guard(&lock_);
  task_ = std::move(copy);
}

// ---- The server's orders ----

void ZTClientTaskMgr::onServerSetData(std::string_view data, const MessageBody& body) {
  // Each Data item is also the name of its element.
  static constexpr struct {
    const char* name;
    void (ZTClientTaskMgr::*handle)(const XmlReader&);
  } kPushes[] = {
      {kClientTasks.itemDataName, &ZTClientTaskMgr::onClientTaskPush},
      {"CAPTURE", &ZTClientTaskMgr::onCapturePush},
      {"BROADCAST", &ZTClientTaskMgr::onBroadcastPush},
      {"AudioData", &ZTClientTaskMgr::onAudioDataPush},
      {kSeek, &ZTClientTaskMgr::onSeekPush},
  };
  for (const auto& [name, handle] : kPushes) {
    if (data == name && body.find(name)) (this->*handle)(body.find(name));
  }
}

void ZTClientTaskMgr::StreamSettings::read(const XmlReader& order) {
  order.readInt64("Server", port);
  order.read("Format", format);
  order.read("Samplerate", sampleRate);
}

ZTClientTaskMgr::StreamSettings ZTClientTaskMgr::readCaptureOrder(const XmlReader& order) {
  const LockGuard guard(&lock_);
  capture_.read(order);
  return capture_;
}

bool ZTClientTaskMgr::hasCapturePort() const {
  const LockGuard guard(&lock_);
  return capture_.port != 0;
}

void ZTClientTaskMgr::onClientTaskPush(const XmlReader& order) {
  const StreamSettings settings = readCaptureOrder(order);
  stopAll();
  if (settings.port < 1) return notify(stateCallback_, kMediaStopped);
  OwnedTask task;
  {
    const LockGuard guard(&lock_);
    task.copyFrom(task_.record);
  }
  startMediaSession(order, settings.port, task.record, true);
}

void ZTClientTaskMgr::onCapturePush(const XmlReader& order) {
  const StreamSettings settings = readCaptureOrder(order);
  if (settings.port < 1) {
    closeSessionAndChannel(talk_);
    return notify(stateCallback_, kMediaStopped);
  }
  MZRTask task = korvuNewTask();
  task.type = kTaskClientCapture;
  task.sample = static_cast<std::uint16_t>(settings.sampleRate);
  startMediaSession(order, settings.port, task, false);
}

void ZTClientTaskMgr::onBroadcastPush(const XmlReader& order) {
  broadcast_.read(order);
  setServerAddress(owner_.getServerHost());
  stopPlaySession();
  const auto port = mediaPort(broadcast_.port);
  const bool playing = port && startPlaySession(*port, broadcast_.sampleRate);
  notify(stateCallback_, playing ? kPlayerStarted : kPlayerStopped);
}

void ZTClientTaskMgr::onAudioDataPush(const XmlReader& order) {
  const auto session = std::dynamic_pointer_cast<QJAppFileSession>(mediaSession());
  if (int bytes = 0; session && order.read("DataLen", bytes)) session->startBudgeted(bytes);
}

// ---- Sessions ----

void ZTClientTaskMgr::startMediaSession(const XmlReader& order, std::int64_t number,
                                        const MZRTask& task, bool isTask) {
  forgetEndedSessions();
  Slot& slot = task.type == kTaskClientCapture && !task.elm ? talk_ : media_;
  const std::string host = owner_.getServerDottedAddress();
  const auto channel = channelFor(order);
  const auto session = sessionFor(task, *this);
  // A number that is no port opens no channel, and fails as any channel that does not open.
  const int port = mediaPort(number).value_or(0);
  {
    // From here a stop finds both, and can interrupt their opening.
    const LockGuard guard(&lock_);
    if (stoppedForGood_) return;
    vacate(slot);
    slot = {.channel = channel, .session = session, .isTask = isTask};
  }
  if (&slot == &media_) fec_.setTarget(host.c_str(), port);

  bool started = false;
  guarded([&] {
    if (channel->open(host.c_str(), port) != 0 || session->prepare(task) != 0) return;
    const LockGuard guard(&lock_);
    if (slot.session != session) return;
    sessions_.push_back(session);
    session->start();
    started = slot.isStarted = true;
  });
  if (!started) {
    const LockGuard guard(&lock_);
    if (slot.session != session) return;  // The host has stopped it meanwhile, and knows.
    closeSessionAndChannel(slot);
    sessions_.remove(session);
  }
  notify(stateCallback_, started ? kMediaStarted : kMediaFailed);
}

void ZTClientTaskMgr::vacate(Slot& slot) noexcept {
  const LockGuard guard(&lock_);
  if (slot.session) slot.session->requestStop();
  if (slot.channel) slot.channel->abort();
  slot = {};  // The session lives on in sessions_ until its thread has ended.
}

void ZTClientTaskMgr::closeSessionAndChannel(Slot& slot) noexcept {
  const LockGuard guard(&lock_);
  capture_.port = 0;
  vacate(slot);
}

void ZTClientTaskMgr::stopAll() noexcept {
  const LockGuard guard(&lock_);
  vacate(media_);
  if (talk_.isTask) stopTalkSession();
}

void ZTClientTaskMgr::stopForGood() noexcept {
  const LockGuard guard(&lock_);
  stoppedForGood_ = true;
  vacate(media_);
  stopTalkSession();
}

void ZTClientTaskMgr::forgetEndedSessions() {
  const LockGuard guard(&lock_);
  sessions_.remove_if([](const auto& session) {
    if (!session->hasEnded()) return false;
    session->join();
    return true;
  });
}

void ZTClientTaskMgr::joinSessions() noexcept {
  for (const auto& session : sessions_) session->join();
}

bool ZTClientTaskMgr::ownsCurrentThread() const {
  const LockGuard guard(&lock_);
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [](const auto& session) { return session->ownsCurrentThread(); });
}

std::shared_ptr<ZTSession> ZTClientTaskMgr::mediaSession() const {
  const LockGuard guard(&lock_);
  return media_.isStarted ? media_.session : nullptr;
}

bool ZTClientTaskMgr::startPlaySession(int port, int sampleRate) {
  auto session = std::make_unique<ZTPlaySession>(*this);
  {
    const LockGuard guard(&lock_);
    session->init(serverAddress_.c_str(), port, sampleRate);
  }
  if (session->start()) playSession_ = std::move(session);
  return playSession_ != nullptr;
}

void ZTClientTaskMgr::stopPlaySession() {
  if (const auto session = std::move(playSession_)) session->stop();
}

// ---- What the sessions hand over ----

int ZTClientTaskMgr::sendMediaData(const char* data, int len, const ZTSession* sender) {
  return send(media_, data, len, sender);
}

int ZTClientTaskMgr::sendTalkData(const char* data, int len, const ZTSession* sender) {
  return send(talk_, data, len, sender);
}

int ZTClientTaskMgr::send(const Slot& slot, const char* data, int len, const ZTSession* sender) {
  if (!data || len < 1) return kResultInvalid;
  std::shared_ptr<ZTUdpSocket> channel;
  {
    const LockGuard guard(&lock_);
    if (!sender || sender == slot.session.get()) channel = slot.channel;
  }
  if (!channel) return kResultOk;
  const auto [offered, taken] = sendPacket(*channel, data, len);
  if (taken == offered) return kResultOk;
  if (&slot == &media_)
    shortSends_.print("(" + std::to_string(offered) + ", " + std::to_string(taken) + ") ");
  return kResultInvalid;
}

// A host that asks for the next file inside this callback would otherwise recurse without end.
void ZTClientTaskMgr::notifyFileIndex(int index, const ZTSession& sender) {
  const platform::ThreadId thread = platform::currentThreadId();
  auto& inside = threadsInFileIndexCallback_;
  {
    const LockGuard guard(&lock_);
    if (&sender != media_.session.get()) return;
    if (std::find(inside.begin(), inside.end(), thread) != inside.end()) return;
    inside.push_back(thread);
  }
  guarded([&] { notify(fileIndexCallback_, index); });
  const LockGuard guard(&lock_);
  std::erase(inside, thread);
}

int ZTClientTaskMgr::onAudioPacket(const unsigned char* adpcm, int len) {
  if (!adpcm || len < 0) return kResultInvalid;
  const int blocks = len / kAdpcmBlockBytes;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(blocks) * kAdpcmBlockSamples);
  for (int block = 0; block < blocks; ++block) {
    imaAdpcmDecodeBlock(adpcm + block * kAdpcmBlockBytes, pcm.data() + block * kAdpcmBlockSamples);
  }
  notify(pcmCallback_, pcm.data(), blocks * kAdpcmBlockPcmBytes);
  return kResultOk;
}

// ---- Calls for help, and the application session's requests ----

void ZTClientTaskMgr::onSeekPush(const XmlReader& event) {
  const std::string_view data = event.word("Data");
  int id = 0;
  event.read("Id", id);
  for (const auto& push : kSeekPushes) {
    if (push.word != data) continue;
    if (push.state) {
      const LockGuard guard(&lock_);
      seekActions_[id].state = *push.state;
    } else {
      removeSeekAction(id);
    }
    if (id > 0) notify(seekCallback_, push.event, id);
  }
}

std::string ZTClientTaskMgr::buildSeekOk(int id, int cseq) const {
  const LockGuard guard(&lock_);
  return seekActions_.contains(id) ? buildSeek("HelpOk", id, cseq) : "";
}

std::string ZTClientTaskMgr::buildSeekCancel(int id, int cseq) const {
  const LockGuard guard(&lock_);
  return id > 0 && seekActions_.contains(id) ? buildSeek("HelpCancel", id, cseq) : "";
}

std::string ZTClientTaskMgr::buildSeekHelp(int id, int cseq) {
  const LockGuard guard(&lock_);
  SeekState& state = seekActions_[id].state;
  if (state == SeekState::kHelpOk) return {};
  state = SeekState::kHelp;
  return buildSeek("Help", id, cseq);
}

void ZTClientTaskMgr::removeSeekAction(int id) {
  const LockGuard guard(&lock_);
  seekActions_.erase(id);
}

std::string ZTClientTaskMgr::buildAppSessionReadNext(int cseq) {
  return buildAppSession("ReadNext", cseq);
}

std::string ZTClientTaskMgr::buildAppSessionNext(int cseq) { return buildAppSession("Next", cseq); }

std::string ZTClientTaskMgr::buildAppSessionPlay(int cseq) { return buildAppSession("Play", cseq); }

std::string ZTClientTaskMgr::buildAppSessionPause(int cseq) {
  return buildAppSession("Pause", cseq);
}

}  // namespace korvu
