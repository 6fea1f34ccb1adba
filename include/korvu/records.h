/* The records that a host and the library exchange. Include <korvu/korvu.h>, not this file.
 *
 * Records are plain data with natural alignment. Start each from its korvuNew...() function, which
 * gives the defaults. Texts are UTF-8. What the library hands out is valid UTF-8: of what the
 * server sent, each maximal subpart of an ill-formed sequence becomes one U+FFFD, by Unicode's rule
 * (a byte that begins no character, or the longest start of a character that is cut short or goes
 * wrong). It is always terminated, and is cut at a character boundary where it does not fit. Flags
 * are one byte, 0 or 1. An id array is null when its count is 0. From a host, a null array with a
 * positive count is refused in a user, a region or a task, and counts as empty in a microphone, an
 * alarm, a fire alarm or a call strategy. Fields without a comment mean something to the server
 * only: the library carries them.
 */
#ifndef KORVU_RECORDS_H
#define KORVU_RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

/** The head of every terminal-like device. */
typedef struct ZTBaseTerminal {
  int32_t id;
  char ip[33];
  char name[128];
  int32_t status; /**< As sent for a terminal; 0, 1, 2, 4 or 8 for the other devices. */
  int32_t type;   /**< Carried for terminals only. */
} ZTBaseTerminal;

/** A loudspeaker unit or a paging station. */
typedef struct ZTTerminal {
  ZTBaseTerminal head;
  char context[256];
  int32_t volume; /**< Up to 100. */
  uint8_t power;
  int32_t last;
  int32_t defaultVolumn; /**< Up to 100. */
  uint8_t defaultPower;
  uint8_t isDefault;
  int32_t taskType;
  int32_t taskID;
  char media[256];
  int32_t strategy_id; /**< A QJCallStrategy. */
} ZTTerminal;

/** An operator's account, with the devices it may use. */
typedef struct ZTUser {
  int32_t id;
  char name[20];
  int32_t lv; /**< Level, 1 to 100. */
  char fn[17];
  char pw[33]; /**< Password. */
  char m[258];
  int32_t ml;
  int32_t tl;
  int32_t* terminalIds;
  int32_t terminalCount;
  int32_t* captureIds;
  int32_t captureCount;
  int32_t* micIds;
  int32_t micCount;
  int32_t* fireIds;
  int32_t fireCount;
} ZTUser;

enum {
  /** A region or a call strategy with this id is sent without one: it has none yet. */
  kNoIdYet = 100,
  /** The entries in the `regions` array of a microphone or a fire alarm from the library. */
  kMaxDeviceRegions = 16,
  /** As a task's `vol`: every terminal is sent this value, and `terminalVolumes` is ignored. */
  kTaskVolumeUniform = 255
};

/** A named set of terminals. */
typedef struct ZTRegion {
  int32_t id;
  char name[129];
  char remark[259]; /**< Not carried. */
  int32_t terminalCount;
  int32_t* terminalIds;
} ZTRegion;

/** A mains switch. */
typedef struct ZTSwitchPower {
  void* reserved; /**< Where a C++ host may keep a virtual table. The library never follows it. */
  ZTBaseTerminal head;
  char memo[257]; /**< Received, never sent. */
  int32_t sw;     /**< The switch's state. */
} ZTSwitchPower;

/** A terminal's place on the operator's map. */
typedef struct QJTerminalMapsViewItem {
  uint16_t id;
  uint16_t tid; /**< The terminal. */
  uint16_t type;
  int32_t x;
  int32_t y;
} QJTerminalMapsViewItem;

/** One of a task's execution times. */
typedef struct MZRExecTime {
  int64_t i;
  int64_t et;
  char n[31];
  uint8_t rule;
} MZRExecTime;

/** One of a task's media files. */
typedef struct MZRFile {
  uint16_t i;
  uint8_t spare;
  char fileName[257]; /**< What follows the last "/" of `path`. Never sent. */
  int32_t rule;
  int32_t t;
  char path[260];
} MZRFile;

/** The values of a task's `type`. */
typedef enum TaskType {
  kTaskPlay = 1,
  kTaskAmp = 10,
  kTaskPower = 11,
  kTaskTouchPlay = 13,
  kTaskTouchAmp = 14,
  kTaskTouchPower = 15,
  /** Streams the task's MP3 files in real time. With `elm` set it streams the computer's own
   *  playback as MP3 instead, but still needs at least one entry in `files`. */
  kTaskClientFile = 26,
  /** Streams the microphone at `sample` Hz; with `elm` set, the computer's own playback. */
  kTaskClientCapture = 27,
  /** Streams the task's MP3 files as fast as the server grants bytes. */
  kTaskClientApp = 28
} TaskType;

/** An order to play sound on a set of terminals. Only the low 32 bits of its 64-bit fields, and of
 *  those of its execution times, travel. The spare fields do not travel at all. */
typedef struct MZRTask {
  int32_t id;
  int32_t type; /**< A TaskType. Adding or updating a play task sets it. */
  char name[32];
  uint8_t mode;
  int64_t dur;
  int64_t power;
  int32_t pn; /**< Adding or updating raises 0 to 1. */
  int32_t lv;
  char spareText[255];
  uint8_t rule;
  int64_t bdate;
  int64_t edate;
  uint8_t week;
  MZRExecTime* execs;
  int32_t execCount;
  uint8_t src_type;
  int32_t spareA;
  uint8_t em;
  uint8_t ev;
  uint8_t emm;
  uint8_t emv;
  uint8_t elm; /**< A client task captures the computer's own playback. */
  uint8_t elv;
  uint16_t sample; /**< A capture task's sample rate in Hz. */
  uint8_t echannel;
  int32_t fsrc;
  int32_t spareB;
  MZRFile* files;
  int32_t fileCount;
  uint16_t fileIndex; /**< Received, never sent. */
  int32_t* terminalIds;
  int32_t terminalCount;
  char* context;
  uint32_t contextLength; /**< In bytes, without the terminator. */
  uint16_t voice;         /**< Sent only together with a context. */
  uint16_t instime;
  uint8_t isins;
  int32_t ei;
  uint16_t ps;  /**< Received, never sent. */
  uint16_t mgr; /**< Received, never sent. */
  uint8_t en;
  uint8_t exe;   /**< Adding clears it. */
  int64_t btime; /**< Received, never sent. */
  int64_t spareC;
  int32_t* terminalVolumes; /**< Parallel to `terminalIds`. */
  int32_t volumeCount;
  uint16_t vol; /**< For terminals without their own; 65535 if they came without this. */
  uint16_t spareD;
  uint16_t SchemeID;
  int32_t user;
} MZRTask;

/** The values of a scheme's `type`. The exports deal in kScheme only. */
typedef enum SchemeType { kScheme = 0, kAmpScheme = 1, kPowerScheme = 2 } SchemeType;

/** A switchable set of server settings. */
typedef struct ZTScheme {
  int32_t Id;
  int32_t spareA;
  int32_t level;
  int32_t Status; /**< 1 is enabled. Adding sets it to 1. */
  int32_t type;   /**< A SchemeType. Adding sets it. */
  char SchemeName[128];
  char SchemeRemark[256];
} ZTScheme;

/** A key of a microphone and the region it calls. Of the region, only the id and name travel. */
typedef struct ZTMicMapRegion {
  int32_t key;
  ZTRegion region;
} ZTMicMapRegion;

/** A paging microphone. */
typedef struct ZTMic {
  ZTBaseTerminal head;
  int32_t code;
  int32_t level;
  int32_t Volumn;
  uint8_t isVol;
  uint8_t hasRegions;
  int32_t regionCount;
  /** See kMaxDeviceRegions. Null in the blank record that answers getDataById for no microphone. */
  ZTMicMapRegion* regions;
  int32_t* termIds;
  int32_t termCount;
  int32_t strategy_id; /**< A QJCallStrategy. */
} ZTMic;

/** Raises or clears an alarm on microphones and terminals. */
typedef struct ZTMicAlarm {
  uint8_t IsAlarm;
  uint32_t* micIds;
  int32_t micCount;
  uint32_t* termIds;
  int32_t termCount;
  /** Read up to its terminator, not up to this width: for a longer text, allocate a longer record.
   */
  char msg[256];
} ZTMicAlarm;

/** A sound-capture point. */
typedef struct ZTCap {
  ZTBaseTerminal head;
  int32_t level;
  int32_t quality;
} ZTCap;

/** The terminals that one input of a fire alarm reaches. */
typedef struct ZTFireRegion {
  int32_t i;
  char m[260];
  MZRTask task; /**< Only `terminalIds` and `terminalCount` are used. */
} ZTFireRegion;

/** A fire-alarm linkage. */
typedef struct ZTFire {
  ZTBaseTerminal head;
  char memo[260];     /**< Received, never sent. */
  int32_t FireStatus; /**< Received, never sent. */
  uint8_t hasRegions;
  int32_t regionCount;
  ZTFireRegion* regions; /**< Never null from the library; see kMaxDeviceRegions. */
  int32_t type;          /**< Received, never sent. */
} ZTFire;

/** A user's named set of terminals to call. */
typedef struct QJCallStrategy {
  int32_t id;
  char name[36];
  int32_t* terminalIds;
  int32_t count;
  int32_t user_id;
} QJCallStrategy;

#ifdef __cplusplus
#define KORVU_STATIC_ASSERT static_assert
#else
#define KORVU_STATIC_ASSERT _Static_assert
#endif

/* Pins a record's size, which catches a host's packing pragma, and defines the function that makes
 * a new one: all zeros, then the given statements. */
#define KORVU_RECORD(Type, bytes, function, defaults)                      \
  KORVU_STATIC_ASSERT(sizeof(Type) == bytes, #Type " has the wrong size"); \
  static inline Type function(void) {                                      \
    Type record;                                                           \
    memset(&record, 0, sizeof record);                                     \
    defaults;                                                              \
    return record;                                                         \
  }

/* clang-format off */
KORVU_RECORD(ZTBaseTerminal,         176, korvuNewBaseTerminal, (void)0)
KORVU_RECORD(ZTTerminal,             720, korvuNewTerminal,     (void)0)
KORVU_RECORD(ZTUser,                 408, korvuNewUser,         record.id = -1; record.lv = 1)
KORVU_RECORD(ZTRegion,               408, korvuNewRegion,       (void)0)
KORVU_RECORD(ZTSwitchPower,          448, korvuNewSwitchPower,  (void)0)
KORVU_RECORD(QJTerminalMapsViewItem,  16, korvuNewMapsItem,     (void)0)
KORVU_RECORD(MZRExecTime,             48, korvuNewExecTime,     record.i = -1)
KORVU_RECORD(MZRFile,                528, korvuNewFile,         (void)0)
KORVU_RECORD(MZRTask,                496, korvuNewTask,         record.type = kTaskPlay;
                                                                record.rule = 2;
                                                                record.dur = -1;
                                                                record.bdate = record.edate = -1;
                                                                record.ev = record.emv = 100;
                                                                record.elv = 100)
KORVU_RECORD(ZTScheme,               404, korvuNewScheme,       (void)0)
KORVU_RECORD(ZTMicMapRegion,         416, korvuNewMicMapRegion, (void)0)
KORVU_RECORD(ZTMic,                  224, korvuNewMic,          (void)0)
KORVU_RECORD(ZTMicAlarm,             296, korvuNewMicAlarm,     (void)0)
KORVU_RECORD(ZTCap,                  184, korvuNewCap,          (void)0)
KORVU_RECORD(ZTFireRegion,           760, korvuNewFireRegion,   record.task = korvuNewTask())
KORVU_RECORD(ZTFire,                 464, korvuNewFire,         (void)0)
KORVU_RECORD(QJCallStrategy,          56, korvuNewCallStrategy, (void)0)
KORVU_STATIC_ASSERT(offsetof(ZTMicAlarm, msg) == 36, "ZTMicAlarm has the wrong layout");
/* clang-format on */

#undef KORVU_RECORD
#undef KORVU_STATIC_ASSERT

#endif /* KORVU_RECORDS_H */
