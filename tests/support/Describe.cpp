#include "support/Describe.h"

#include <initializer_list>
#include <string_view>

namespace korvu::test {
namespace {

struct Field {
  Field(std::string_view path, long long number)
      : Field(path, number == 0 ? "" : std::to_string(number).c_str()) {}
  Field(std::string_view path, const char* text)
      : name(path.substr(path.rfind('.') + 1)), value(text ? text : "") {}

  std::string_view name;
  std::string value;
};

class Fields {
 public:
  explicit Fields(std::initializer_list<Field> fields) {
    for (const Field& field : fields) add(field.name, field.value);
  }

  template <class Entry>
  Fields& list(std::string_view name, const Entry* entries, int count) {
    return add(name, entries || count != 0 ? describe(entries, count) : "");
  }

  /// Reads the last of the sixteen too, so that a shorter array shows under the address sanitizer.
  template <class Region>
  Fields& regions(const Region* entries, int count) {
    if (entries) describe(entries[15]);
    return add("regions", describe(entries, count));
  }

  operator std::string() const { return "{" + text_ + "}"; }

 private:
  Fields& add(std::string_view name, const std::string& value) {
    if (!value.empty())
      text_.append(text_.empty() ? "" : " ").append(name).append("=").append(value);
    return *this;
  }

  std::string text_;
};

}  // namespace

#define F(path) Field(#path, r.path)

std::string describe(const ZTTerminal& r) {
  return Fields({F(head.id), F(head.name), F(head.ip), F(head.status), F(head.type), F(context),
                 F(volume), F(power), F(last), F(defaultVolumn), F(defaultPower), F(isDefault),
                 F(taskType), F(taskID), F(media), F(strategy_id)});
}

std::string describe(const ZTUser& r) {
  return Fields({F(id), F(name), F(lv), F(fn), F(pw), F(m), F(ml), F(tl)})
      .list("terminals", r.terminalIds, r.terminalCount)
      .list("captures", r.captureIds, r.captureCount)
      .list("mics", r.micIds, r.micCount)
      .list("fires", r.fireIds, r.fireCount);
}

std::string describe(const ZTRegion& r) {
  return Fields({F(id), F(name), F(remark)}).list("terminals", r.terminalIds, r.terminalCount);
}

std::string describe(const ZTSwitchPower& r) {
  return Fields(
      {F(head.id), F(head.name), F(head.ip), F(head.status), F(head.type), F(memo), F(sw)});
}

std::string describe(const QJTerminalMapsViewItem& r) {
  return Fields({F(id), F(tid), F(type), F(x), F(y)});
}

std::string describe(const MZRExecTime& r) { return Fields({F(i), F(et), F(n), F(rule)}); }

std::string describe(const MZRFile& r) {
  return Fields({F(i), F(path), F(fileName), F(rule), F(t)});
}

std::string describe(const MZRTask& r) {
  return Fields({F(id),       F(type),    F(name),      F(mode),    F(dur),
                 F(power),    F(pn),      F(lv),        F(rule),    F(bdate),
                 F(edate),    F(week),    F(src_type),  F(em),      F(ev),
                 F(emm),      F(emv),     F(elm),       F(elv),     F(sample),
                 F(echannel), F(fsrc),    F(fileIndex), F(context), F(contextLength),
                 F(voice),    F(instime), F(isins),     F(ei),      F(ps),
                 F(mgr),      F(en),      F(exe),       F(btime),   F(vol),
                 F(SchemeID), F(user)})
      .list("execs", r.execs, r.execCount)
      .list("files", r.files, r.fileCount)
      .list("terminals", r.terminalIds, r.terminalCount)
      .list("volumes", r.terminalVolumes, r.volumeCount);
}

std::string describe(const ZTScheme& r) {
  return Fields({F(Id), F(SchemeName), F(SchemeRemark), F(level), F(Status), F(type), F(spareA)});
}

std::string describe(const ZTMicMapRegion& r) {
  return Fields({F(key), F(region.id), F(region.name)});
}

std::string describe(const ZTMic& r) {
  return Fields({F(head.id), F(head.name), F(head.ip), F(head.status), F(head.type), F(code),
                 F(level), F(Volumn), F(isVol), F(hasRegions), F(strategy_id)})
      .list("terminals", r.termIds, r.termCount)
      .regions(r.regions, r.regionCount);
}

std::string describe(const ZTCap& r) {
  return Fields(
      {F(head.id), F(head.name), F(head.ip), F(head.status), F(head.type), F(level), F(quality)});
}

std::string describe(const ZTFireRegion& r) {
  return Fields({F(i), F(m), F(task.dur)})
      .list("terminals", r.task.terminalIds, r.task.terminalCount);
}

std::string describe(const ZTFire& r) {
  return Fields({F(head.id), F(head.name), F(head.ip), F(head.status), F(head.type), F(memo),
                 F(FireStatus), F(type), F(hasRegions)})
      .regions(r.regions, r.regionCount);
}

std::string describe(const QJCallStrategy& r) {
  return Fields({F(id), F(name), F(user_id)}).list("terminals", r.terminalIds, r.count);
}

}  // namespace korvu::test
