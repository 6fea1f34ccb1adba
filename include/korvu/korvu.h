/* Korvu: the client library of an IP public-address system. For C11 and C++, 64-bit.
 *
 * Life of a handle
 *   initWSAStartup, initNetSystem, the settings and callbacks, runSystem, then requests once
 *   getLoginCode gives kLoginAccepted; at the end stopRunSystem and uninitWSAStartup. A handle
 * never reconnects: when its connection ends it becomes unknown for good, and the host makes a new
 * one.
 *
 * Results
 *   Unless a function says otherwise it returns a KorvuResult. A bad handle, an unsupported type, a
 * null argument or a value that cannot be sent gives -1, and nothing is stored or sent. Only the
 * functions that send a request to the server give 1, 2 or 4; the others give 0 or -1. A handle
 * has one request pending at a time, its own keep-alives included, so any request may give
 *   kResultBusy: try it again. A request that is never answered keeps it busy for 60 to 61 s.
 *
 * Ownership
 *   Whatever a callback receives is the library's, and is gone when the callback returns, but for
 *   three records that stay until the next of their kind replaces them: the user of kOnUserItem for
 *   an add or an update, the region of kOnRegionItem for a push, and every scheme of kOnSchemeItem.
 *   Whatever the host passes stays the host's, and may be freed as soon as the call returns; only a
 *   callback must stay callable until its handle is unknown.
 *
 * What the server can cost
 *   A frame holds at most 64 MiB, and its body is judged before it is parsed. Each element that a
 * handler reads is made alone, and a list one record at a time. A body cannot be read when an
 * element has more than 64 attributes or lies deeper than 256 levels, or when an element that is
 * read, or one record of a list, would have more than 1048576 XML nodes; a list is then refused
 * whole. Nor can it be read when its records, with their arrays and texts, would take more than
 * 256 times its length (635 times for microphones and 1158 for fire alarms, whose records hold 16
 * regions, so that a list of elements that carry nothing but their ids fits), with at least 16 MiB
 * and at most 256 MiB allowed, counted as the system holds them: each block with the heap's header
 * and rounding, 32 bytes at least, or in whole pages. A list whose records could not fit at their
 * size alone is refused before they are made. Of a body that cannot be read, a list arrives as an
 * empty one, or for schemes not at all, and an item or a push calls nothing unless its callback
 * below gets null for it; the library prints one line. A message's header block may hold 64 KiB,
 * the body that its ContextLength announces 64 MiB, and its XML, from the declaration on, 64 MiB; a
 * message beyond any of them is dropped as if it had not come, the library prints one line, and the
 * next one is read. A longer body is let go as it arrives, across as many frames as it takes. Of
 * what a server sends, only a stream that cannot be followed ends the run, with kOnStopped: a frame
 * or a header block above 64 MiB, or a ContextLength that is negative or above 2147483647.
 *   So one frame, or one message across frames, costs the host at most about 770 MB while it is
 * read, the sum of its parts: its records and their texts, within their budget of 256 MiB; the one
 * tree at a time that they are read from, at most 248 bytes for each of its 1048576 nodes beside a
 * copy of its names and values, 312 MiB in all; the outline of the body's elements and first
 * children, 34 MiB; and the text of the two frames that may be held while one is cut into
 * messages, 128 MiB. These bounds are each handle's own: four handles reading at once may cost
 * four times as much. Once its callbacks have returned, all of it is freed, and the library gives
 * the heap back to the system when much of it is left free; only the three records that stay (see
 * Ownership) remain.
 *
 * Threads
 *   Every function may be called from any thread, and from inside any callback. Callbacks run on
 * the handle's run thread, except kOnClientTaskFileIndex. While one runs the handle reads nothing,
 * so keep them short. A request that waits for its answer does so for 20 to 21 s at most once it
 * is out, and a send that cannot finish in 20 s gives kResultNoAnswer; made on the run thread, from
 * a callback, a waited request is still sent but gives kResultNoAnswer at once.
 */
#ifndef KORVU_KORVU_H
#define KORVU_KORVU_H

#include <stdbool.h>
#include <stdint.h>

#include "records.h"

#if defined(_WIN32) && defined(KORVU_BUILDING_LIBRARY)
#define KORVU_API /* The library's .def file exports the functions. */
#elif defined(_WIN32)
#define KORVU_API __declspec(dllimport)
#else
#define KORVU_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum KorvuResult {
  kResultInvalid = -1, /**< Bad handle or argument, or out of resources. */
  kResultOk = 0,       /**< Done: answered "200 OK", or sent if the request does not wait. */
  kResultRefused = 1,  /**< The server answered with an error. */
  kResultBusy = 2,     /**< Another request is pending; nothing was sent. */
  kResultNoAnswer = 4  /**< Not connected, or no answer came. The server may still have acted. */
} KorvuResult;

typedef enum KorvuConnectionState {
  kStateCreated = 0,
  kStateLoggingIn = 1, /**< Connecting, then logging in. */
  kStateLoggedIn = 2,
  kStateClosed = 5
} KorvuConnectionState;

typedef enum KorvuLoginCode {
  kLoginUnanswered = 1,
  kLoginRefused = 6, /**< The login is tried again every 20 s, for 360 s in all. */
  kLoginAccepted = 7
} KorvuLoginCode;

/** What kOnClientTaskState reports. */
typedef enum KorvuMediaState {
  kMediaStarted = 0,  /**< A stream that the server ordered runs. */
  kMediaStopped = 1,  /**< The server ordered the stream to stop. The host's own stop, the end of a
                           file and a lost device or peer report nothing. */
  kPlayerStarted = 2, /**< The server ordered a broadcast, and the player was started. */
  kPlayerStopped = 3, /**< Also when the player could not be started. */
  kMediaFailed = 4    /**< The file, the sound device or the channel could not be opened. */
} KorvuMediaState;

/** What kOnClientTaskSeek reports about a call for help. After kSeekHelpCancel or kSeekHelpDone
 *  the call is closed, and SeekOk and SeekCancel give -1 for it; after kSeekHelpOk, Call does. */
typedef enum KorvuSeekEvent {
  kSeekHelped = 5,
  kSeekHelpCancel = 6,
  kSeekHelpDone = 7,
  kSeekHelpOk = 8
} KorvuSeekEvent;

/** Buffer sizes, terminator included. */
enum {
  kVersionSize = 6,
  kHostSize = 128,
  kUserNameSize = 20,
  kPasswordSize = 33,
  kServerNameSize = 128
};

/** Each with its record, and the functions that take it: getDataList (L), addData (A), updateData
 *  (U), delData (D) and getDataById (G). */
typedef enum DataType {
  kTerminal = 0,               /**< ZTTerminal: L U D */
  kTerminalName = 1,           /**< ZTTerminal: U, sends `head.name` only */
  kTerminalVolume = 2,         /**< ZTTerminal: U, sends `volume` only */
  kTerminalPower = 3,          /**< ZTTerminal: U, sends `power` only */
  kPlayTask = 4,               /**< MZRTask: L A U D */
  kPlayTaskRun = 5,            /**< MZRTask: U, starts it */
  kPlayTaskEnd = 6,            /**< MZRTask: U, stops it */
  kUser = 7,                   /**< ZTUser: L A U D */
  kRegion = 8,                 /**< ZTRegion: L A U D */
  kMediaDir = 9,               /**< L */
  kMic = 10,                   /**< ZTMic: L U D G */
  kSwitchPower = 12,           /**< ZTSwitchPower: U D */
  kCapture = 13,               /**< ZTCap: L U D */
  kTerminalDefaultVolume = 14, /**< ZTTerminal: U, sends `defaultVolumn` only */
  kTerminalDefaultPower = 15,  /**< ZTTerminal: U, sends `defaultPower` only */
  kFire = 16,                  /**< ZTFire: L U D G */
  kMapsItem = 17,              /**< QJTerminalMapsViewItem: L A U D */
  kPlayTaskPlay = 18,          /**< MZRTask: U, resumes it */
  kPlayTaskPause = 19,         /**< MZRTask: U, pauses it */
  kMicAlarm = 20,              /**< ZTMicAlarm: U */
  kClientTask = 21,            /**< MZRTask: U, starts it; sound flows once the server orders it */
  kClientTaskEnd = 22,         /**< MZRTask: U; stops the sound first, even for a null record */
  kCallStrategy = 23,          /**< QJCallStrategy: L A U D */
  kSchemeData = 24             /**< ZTScheme: L A U D */
} DataType;

/* The shapes of callbacks. An empty list has count 0, and its array may or may not be null. */
typedef void (*KorvuTerminalListCallback)(ZTTerminal* terminals, unsigned count);
typedef void (*KorvuTerminalCallback)(ZTTerminal* terminal);
typedef void (*KorvuTaskListCallback)(MZRTask* tasks, unsigned count);
typedef void (*KorvuTaskCallback)(MZRTask* task);
typedef void (*KorvuUserListCallback)(ZTUser* users, unsigned count);
typedef void (*KorvuUserCallback)(ZTUser* user);
typedef void (*KorvuRegionListCallback)(ZTRegion* regions, unsigned count);
typedef void (*KorvuRegionCallback)(ZTRegion* region);
typedef void (*KorvuMicListCallback)(ZTMic* mics, unsigned count);
typedef void (*KorvuMicCallback)(ZTMic* mic);
typedef void (*KorvuSwitchPowerListCallback)(void* libraryList);
typedef void (*KorvuSwitchPowerCallback)(ZTSwitchPower* device);
typedef void (*KorvuCapListCallback)(ZTCap* points, unsigned count);
typedef void (*KorvuCapCallback)(ZTCap* point);
typedef void (*KorvuFireListCallback)(ZTFire* alarms, unsigned count);
typedef void (*KorvuFireCallback)(ZTFire* alarm);
typedef void (*KorvuMapsItemListCallback)(QJTerminalMapsViewItem* items, unsigned count);
typedef void (*KorvuMapsItemCallback)(QJTerminalMapsViewItem* item);
typedef void (*KorvuCallStrategyListCallback)(QJCallStrategy* strategies, unsigned count);
typedef void (*KorvuCallStrategyCallback)(QJCallStrategy* strategy);
typedef void (*KorvuSchemeListCallback)(ZTScheme* schemes, unsigned count);
typedef void (*KorvuSchemeCallback)(ZTScheme* scheme);
typedef void (*KorvuDeletedCallback)(int id);
typedef void (*KorvuFlagCallback)(bool alwaysTrue);
typedef void (*KorvuTextCallback)(const char* text);
typedef void (*KorvuEventCallback)(void);
typedef void (*KorvuMediaStateCallback)(int state);
typedef void (*KorvuFileIndexCallback)(int index);
typedef void (*KorvuSeekCallback)(int event, int id);
typedef void (*KorvuPcmCallback)(const short* pcm, int bytes);

/** Each with its shape (Korvu...Callback) and its occasions. A list answers getDataList; a deletion
 *  is pushed by the server. An error answer calls nothing. */
typedef enum CallbackType {
  kOnTerminalList = 0,        /**< TerminalList */
  kOnTerminalItem = 1,        /**< Terminal: pushed */
  kOnTerminalDeleted = 2,     /**< Deleted */
  kOnPlayTaskList = 3,        /**< TaskList */
  kOnPlayTaskById = 4,        /**< Task: no export asks for it */
  kOnPlayTaskItem = 5,        /**< Task: updated or pushed; null for a push with no readable task */
  kOnPlayTaskDeleted = 6,     /**< Deleted */
  kOnPlayTaskRun = 7,         /**< Flag: started */
  kOnPlayTaskEnd = 8,         /**< Flag: stopped */
  kOnPlayTaskAdded = 9,       /**< Task: added; null for an answer with no readable task */
  kOnPlayTaskStoredList = 10, /**< TaskList: never called */
  kOnUserList = 11,           /**< UserList */
  kOnUserItem = 12,           /**< User: added, updated or pushed */
  kOnUserDeleted = 13,        /**< Deleted */
  kOnRegionList = 14,         /**< RegionList */
  kOnRegionItem = 15,         /**< Region: updated or pushed */
  kOnRegionDeleted = 16,      /**< Deleted */
  kOnMediaDir = 17,           /**< Text: asked for or pushed */
  kOnServerConfigSpare = 18,  /**< Event: never called */
  kOnMicList = 19,            /**< MicList */
  kOnMicById = 20,            /**< Mic: answers getDataById */
  kOnMicItem = 21,            /**< Mic: pushed */
  kOnMicDeleted = 22,         /**< Deleted */
  kOnSwitchPowerList = 23,    /**< SwitchPowerList: no export asks for it */
  kOnSwitchPowerItem = 24,    /**< SwitchPower: pushed */
  kOnSwitchPowerDeleted = 25, /**< Deleted */
  kOnCaptureList = 26,        /**< CapList */
  kOnCaptureItem = 27,        /**< Cap: pushed */
  kOnCaptureDeleted = 28,     /**< Deleted */
  kOnStopped = 29,         /**< Event: once, when the connection ends without the host's asking */
  kOnFireList = 30,        /**< FireList */
  kOnFireItem = 31,        /**< Fire: answers getDataById, or pushed */
  kOnFireDeleted = 32,     /**< Deleted */
  kOnMapsItemList = 33,    /**< MapsItemList */
  kOnMapsItem = 34,        /**< MapsItem: added or pushed */
  kOnMapsItemDeleted = 35, /**< Deleted */
  kOnClientTaskState = 36, /**< MediaState */
  /** FileIndex: see PlayClientMediaNext. Runs on the stream's own thread, or on the thread that
   *  asked for the next or previous file. A call made inside it does not enter it again. */
  kOnClientTaskFileIndex = 37,
  kOnClientTaskSeek = 38,      /**< Seek */
  kOnClientTaskPcm = 39,       /**< Pcm: never called, as the library receives no sound */
  kOnCallStrategyList = 40,    /**< CallStrategyList */
  kOnCallStrategyItem = 41,    /**< CallStrategy: updated or pushed */
  kOnCallStrategyDeleted = 42, /**< Deleted */
  kOnSchemeList = 43,          /**< SchemeList */
  kOnSchemeItem = 44,          /**< Scheme: added, updated or pushed */
  kOnSchemeDeleted = 45        /**< Deleted: also answers delData */
} CallbackType;

/** A function as setCallbackHandle takes it. */
#define KORVU_CALLBACK(function) ((void*)(uintptr_t)(function))

/* ---- The library ---- */

/** Starts networking. Call it before making a handle. */
KORVU_API int initWSAStartup(void);

/** Ends networking, after waiting for the threads of stopped handles, and for the library's
 *  printing, to end. Once every handle is stopped and this has returned 0, the host may exit or
 *  unload the library. Inside a callback it does not wait for the threads of handles.
 *
 *  @return -1 when networking was not started, or a thread is still held up after 10 s: in a
 * callback, or by a file, a device or standard output.
 */
KORVU_API int uninitWSAStartup(void);

/** Writes the version into the host's buffer `*version`, of kVersionSize bytes. */
KORVU_API int getVersion(char** version);

/** Converts `inLength` bytes from UTF-8 to GBK, and terminates the result. `outLength` counts the
 *  terminator.
 *
 *  @return -1, with `out` untouched, for input that cannot be converted or too small a buffer.
 */
KORVU_API int u2g(const char* in, int inLength, char* out, int outLength);

/** The same from GBK to UTF-8. */
KORVU_API int g2u(const char* in, int inLength, char* out, int outLength);

/* ---- Handles ---- */

/** Makes a handle. Its cipher key is the environment variable KORVU_CIPHER_KEY if that is set, and
 *  the system's usual key if not.
 *
 *  @return null when the key is not 16 bytes long, or memory has run out.
 */
KORVU_API void* initNetSystem(void);

/** Starts the handle's run thread, which connects and logs in. A connect gives up after 20 s, and
 *  the run then ends as it does when the server refuses the connection, with kOnStopped.
 *
 *  @return -1 when it runs already.
 */
KORVU_API int runSystem(void* handle);

/** Stops the handle without waiting: waiting requests end, sound stops, and the handle makes no
 *  further callback, kOnStopped included. One that another thread has already begun may still be
 *  running until the handle has become unknown. A handle that never ran becomes unknown at once. */
KORVU_API int stopRunSystem(void* handle);

/** The same as stopRunSystem. */
KORVU_API int uninitNetSystem(void* handle);

/** Despite its name: true when the handle has stopped or is unknown. False for null. */
KORVU_API bool IsLive(void* handle);

/** A KorvuConnectionState, or -1. */
KORVU_API int getSystemStauts(void* handle);

/** A KorvuLoginCode; 0 for null and -1 for an unknown handle. */
KORVU_API int getLoginCode(void* handle);

/** Copies the logged-in user into `user`, which holds one ZTUser. Its id arrays are the library's,
 *  and last as long as the handle. */
KORVU_API int getCurrentUser(void* handle, char* user);

/** Registers a callback; see CallbackType. Null keeps the one that is set, except for the four
 *  kOnClientTask types, which it switches off. */
KORVU_API int setCallbackHandle(void* handle, int callbackType, void* callback);

/* ---- Settings ---- */

/** Sets the server, before runSystem. A name is resolved here and now. One that does not resolve,
 *  or does not fit kHostSize, still gives 0; the run then ends as with an unreachable server. */
KORVU_API int setServerIpAndPort(void* handle, const char* host, int port);

/** `host` holds kHostSize bytes. */
KORVU_API int getServerIpAndPort(void* handle, char* host, int* port);

/** For the next login. -1 for a text that has a line break, or does not fit kUserNameSize or
 *  kPasswordSize. */
KORVU_API int setServerUserAndPassWord(void* handle, const char* user, const char* passwd);

/** `user` holds kUserNameSize bytes and `passwd` kPasswordSize. A login replaces them with the
 * server's record of the user, if it sends one of that name. */
KORVU_API int getServerUserAndPasswd(void* handle, char* user, char* passwd);

/** Makes the next login that of a talkback manager. Only the low byte of `isTalkback` counts. */
KORVU_API int setIsTalkbackAndTalkbackID(void* handle, int isTalkback, int talkbackId);

/* ---- The server's data. Each call waits for its answer unless it says otherwise. When it gives
 *      0, the callbacks for that answer have run. ---- */

/** Asks the server for every record of one kind.
 *
 *  It returns once the request is sent, and the list arrives later through the kind's list
 * callback. Only kMediaDir and kMapsItem wait. A list that is too large for its budget (see what
 * the server can cost, at the top) arrives as one that cannot be read.
 */
KORVU_API int getDataList(void* handle, int dataType);

/** On 0 the record's id becomes the one that the server gave it, or 0 if the answer held no record.
 */
KORVU_API int addData(void* handle, int dataType, void* record);

/** A terminal's new name must not hold a line break. Starting a client task stores in the record
 *  the id of the task in the server's answer, if it holds one, and sets `sample` to 48000 for a
 *  kTaskClientCapture with `elm` set. The library keeps its own copy of the task and its arrays. */
KORVU_API int updateData(void* handle, int dataType, void* record);

/** Deletes the record of that kind with that id. */
KORVU_API int delData(void* handle, int dataType, int id);

/** The record arrives through kOnMicById or kOnFireItem. */
KORVU_API int getDataById(void* handle, int dataType, int id);

/** On 0, `*name` is a new buffer of kServerNameSize bytes, which the host frees with free(). On
 *  Windows that must be the free() of msvcrt.dll. `reserved` is not used. */
KORVU_API int getServerName(void* handle, char** name, int reserved);

/** Sets one volume on several terminals. */
KORVU_API int setTaskTerminalVolumn(void* handle, const unsigned* terminalIds, int count,
                                    int volume);

/** Has a microphone broadcast to the terminals. */
KORVU_API int micBroadcast(void* handle, int micId, const unsigned* terminalIds, int count);

/** Has a microphone call another party. */
KORVU_API int micCall(void* handle, int micId, int calledId);

/** Calls for help. -1 when the call with that id has been accepted already. */
KORVU_API int Call(void* handle, int id);

/** Accepts an open call for help. -1 when there is none with that id. */
KORVU_API int SeekOk(void* handle, int id);

/** Cancels an open call for help. -1 when there is none with that id. */
KORVU_API int SeekCancel(void* handle, int id);

/* ---- The client task's stream. Steering gives -1 while no stream runs. A kTaskClientCapture
 * cannot be steered: it gives -1 too, except that with `elm` set it ignores the choice of a file
 * and gives 0. A kTaskClientFile with `elm` set takes every choice of a file, and goes on sending
 * the computer's playback. A kTaskClientApp does not pause, and what it is asked while it sends the
 * bytes that the server granted comes after them: a file chosen is sent from the next grant on, and
 * the end of a file asked for is reported and told to the server once they are out. The call does
 * not wait for that. ---- */

/** Pauses the stream. A kTaskClientApp gives 0 and goes on. */
KORVU_API int SuspendClientMedia(void* handle);

/** Resumes after SuspendClientMedia. */
KORVU_API int PlayClientMedia(void* handle);

/** Plays the task's file at `index`, or the next one after it that opens, wrapping round. -1 when
 *  none does, or `index` is not one of the task's, and the file that was playing plays on. */
KORVU_API int PlayClientMediaFileID(void* handle, int index);

/** Plays an MP3 file that need not be one of the task's. -1 when it does not open, and the file
 *  that was playing plays on. */
KORVU_API int PlayClientMediaFile(void* handle, const char* path);

/** Only reports index 0 through kOnClientTaskFileIndex, as the end of a file does: the host drives
 *  its own playlist. At the end of a file a kTaskClientFile goes on reporting index 0, about every
 *  millisecond, until the host plays another. A kTaskClientApp reports it once, and then asks the
 *  server for more. */
KORVU_API int PlayClientMediaNext(void* handle);

/** Plays the nearest earlier file that opens, wrapping round, and reports its index. -1 when
 *  none does. */
KORVU_API int PlayClientMediaPrev(void* handle);

/** Sends the host's own sound, unchanged, on the stream's channel. That of the microphone does not
 * count.
 *
 *  @return -1 when the send failed; 0 when it was sent, and also when no channel is open.
 */
KORVU_API int SendClientCaptureData(void* handle, const char* data, int length);

/** The same as SendClientCaptureData. */
KORVU_API int sendClientBroadcastData(void* handle, const char* data, int length);

#ifdef __cplusplus
}
#endif

#endif /* KORVU_KORVU_H */
