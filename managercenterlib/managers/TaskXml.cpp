#include "managers/TaskXml.h"

#include "managers/OwnedTask.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr std::uint16_t kNoVolumeGiven = 65535;

// A list's entries are its first child of that name and whatever follows it. They are counted
// against the budget before they are made: a few bytes of text can make hundreds of an entry.
template <class Entry>
std::pmr::vector<Entry> readEntries(const XmlReader& list, const char* name,
                                    Entry (*read)(const XmlReader&), ArrayStore& arrays) {
  const XmlElements elements = list.child(name).andFollowing();
  std::pmr::vector<Entry> entries = arrays.room<Entry>(elements.size());
  if (arrays.isOverspent()) return entries;
  for (const XmlReader element : elements) entries.push_back(read(element));
  return entries;
}

void writeAttributes(XmlWriter& element, const MZRTask& task) {
  element.write("id", task.id).write("name", task.name).write("lv", task.lv);
  element.write("en", task.en).write("exe", task.exe).write("mode", task.mode);
  element.write("dur", task.dur).write("power", task.power).write("user", task.user);
  element.write("pn", task.pn).write("rule", task.rule);
  element.write("bdate", task.bdate).write("edate", task.edate).write("week", task.week);
  element.write("type", task.type).write("src_type", task.src_type).write("fsrc", task.fsrc);
  element.write("em", task.em).write("ev", task.ev).write("emm", task.emm).write("emv", task.emv);
  element.write("elm", task.elm).write("elv", task.elv).write("ei", task.ei);
  element.write("echannel", task.echannel).write("SchemeID", task.SchemeID);
  element.write("sample", task.sample);
  if (task.contextLength != 0)
    element.writeText("context", contextOf(task)).write("voice", task.voice);
  element.write("instime", task.instime).write("isins", task.isins);
}

void writeTerminals(XmlWriter terminals, const MZRTask& task) {
  terminals.write("vol", task.vol);
  const auto ids = entriesOf(task.terminalIds, task.terminalCount);
  const auto volumes =
      entriesOf(task.terminalVolumes, task.vol == kTaskVolumeUniform ? 0 : task.volumeCount);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    terminals.addChild("t")
        .write("i", ids[k])
        .write("vol", k < volumes.size() ? volumes[k] : task.vol);
  }
}

}  // namespace

MZRTask readTaskElement(const XmlReader& element, ArrayStore& arrays) {
  MZRTask task = readTaskAttributes(element, arrays);
  arrays.attach(readEntries(element.child("exec"), "e", readExecTime, arrays), task.execs,
                task.execCount);

  const XmlReader files = element.child("files");
  files.read("i", task.fileIndex);
  arrays.attach(readEntries(files, "f", readFile, arrays), task.files, task.fileCount);

  if (const XmlReader terminals = element.child("terminals")) {
    task.vol = kNoVolumeGiven;
    terminals.read("vol", task.vol);
    arrays.attach(readEntries(terminals, "t", readTerminalId, arrays), task.terminalIds,
                  task.terminalCount);
    attachNumbers(terminals.child("t").andFollowing(), "vol", arrays, task.terminalVolumes,
                  task.volumeCount);
  }
  return task;
}

MZRTask readTaskAttributes(const XmlReader& element, ArrayStore& arrays) {
  MZRTask task = korvuNewTask();
  element.read("id", task.id);
  element.read("en", task.en);
  element.read("exe", task.exe);
  element.read("name", task.name);
  element.read("mode", task.mode);
  element.read("dur", task.dur);
  element.read("power", task.power);
  element.read("user", task.user);
  element.read("pn", task.pn);
  element.read("lv", task.lv);
  element.read("btime", task.btime);
  element.read("rule", task.rule);
  element.read("bdate", task.bdate);
  element.read("edate", task.edate);
  element.read("week", task.week);
  element.read("type", task.type);
  element.read("src_type", task.src_type);
  element.read("fsrc", task.fsrc);
  element.read("em", task.em);
  element.read("ev", task.ev);
  element.read("emm", task.emm);
  element.read("emv", task.emv);
  element.read("elm", task.elm);
  element.read("elv", task.elv);
  element.read("ei", task.ei);
  element.read("echannel", task.echannel);
  element.read("SchemeID", task.SchemeID);
  element.read("mgr", task.mgr);
  element.read("sample", task.sample);
  element.read("voice", task.voice);
  element.read("instime", task.instime);
  element.read("isins", task.isins);
  element.read("ps", task.ps);
  if (const char* context = element.attribute("context"))
    attachReceivedContext(task, context, arrays, element.stop());
  return task;
}

MZRExecTime readExecTime(const XmlReader& element) {
  MZRExecTime time = korvuNewExecTime();
  element.read("i", time.i);
  element.read("et", time.et);
  element.read("n", time.n);
  element.read("rule", time.rule);
  return time;
}

MZRFile readFile(const XmlReader& element) {
  MZRFile file = korvuNewFile();
  element.read("i", file.i);
  element.read("rule", file.rule);
  element.read("t", file.t);
  if (const char* text = element.attribute("n")) {
    // Mending neither makes nor takes a slash, so the name is what follows the last one sent.
    // Without a slash, npos + 1 is the start.
    const std::string_view path = text;
    storeValidText(std::span(file.path, kFileTextSize), path);
    storeValidText(std::span(file.fileName, kFileTextSize), path.substr(path.rfind('/') + 1));
  }
  return file;
}

std::int32_t readTerminalId(const XmlReader& element) {
  std::int32_t id = 0;
  element.read("i", id);
  return id;
}

XmlWriter writeTaskElement(const char* name, const MZRTask& task) {
  XmlWriter element(name);
  if (hasMissingArray(task)) element.refuse();
  writeAttributes(element, task);
  XmlWriter execs = element.addChild("exec");
  for (const MZRExecTime& time : entriesOf(task.execs, task.execCount)) {
    XmlWriter entry = execs.addChild("e");
    entry.write("i", time.i).write("et", time.et).write("n", time.n).write("rule", time.rule);
  }
  XmlWriter files = element.addChild("files");
  for (const MZRFile& file : entriesOf(task.files, task.fileCount)) {
    XmlWriter entry = files.addChild("f");
    entry.write("i", file.i).write("n", file.path).write("t", file.t).write("rule", file.rule);
  }
  writeTerminals(element.addChild("terminals"), task);
  return element;
}

}  // namespace korvu
