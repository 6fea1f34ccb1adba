/* Usage: korvu_example HOST PORT USER PASSWORD [FILE.mp3]
 *
 * Logs in, prints the terminals, turns the first one down a little and shows the change as the
 * server pushes it. Given a file, it then plays that on the first terminal. */

#include <korvu/korvu.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

#ifdef _WIN32
#include <windows.h>
static void nap(void) { Sleep(10); }
#else
#include <threads.h>
static void nap(void) { thrd_sleep(&(struct timespec){.tv_nsec = 10000000}, NULL); }
#endif

enum { kNapsPerSecond = 100, kPatience = 10 * kNapsPerSecond };

/* Callbacks run on the library's threads. They copy what they need, and then raise a flag. */
static ZTTerminal first;
static atomic_bool listed, changed, started, finished;

static void printTerminal(const char* what, const ZTTerminal* terminal) {
  printf("%s %d \"%s\" at %s, volume %d\n", what, terminal->head.id, terminal->head.name,
         terminal->head.ip, terminal->volume);
}

static void onTerminalList(ZTTerminal* terminals, unsigned count) {
  for (unsigned i = 0; i < count; ++i) printTerminal("terminal", &terminals[i]);
  if (count > 0) first = terminals[0];
  listed = count > 0;
}

static void onTerminalItem(ZTTerminal* terminal) {
  printTerminal("pushed:", terminal);
  changed = true;
}

static void onMediaState(int state) {
  if (state == kMediaStarted) started = true;
  if (state == kMediaStopped) finished = true;
}

static void onFileIndex(int index) {
  (void)index; /* The end of the file. A host with a playlist would play its next one here. */
  finished = true;
}

static bool arrives(atomic_bool* flag) {
  for (int naps = 0; !*flag && naps < kPatience; ++naps) nap();
  return *flag;
}

/* A handle has one request pending at a time, so any request may have to be made again. */
static bool update(void* handle, DataType type, void* record) {
  int result;
  while ((result = updateData(handle, type, record)) == kResultBusy) nap();
  return result == kResultOk;
}

/* These two return what went wrong, or null. */

static const char* editTerminal(void* handle) {
  while (getLoginCode(handle) == kLoginUnanswered) nap();
  if (getLoginCode(handle) != kLoginAccepted) return "could not log in";
  puts("logged in");

  while (getDataList(handle, kTerminal) == kResultBusy) nap();
  if (!arrives(&listed)) return "no terminals";

  first.volume = first.volume >= 10 ? first.volume - 10 : 0;
  if (!update(handle, kTerminalVolume, &first)) return "the volume was not changed";
  return arrives(&changed) ? NULL : "the change was not pushed";
}

static const char* play(void* handle, const char* path) {
  MZRFile file = korvuNewFile();
  snprintf(file.path, sizeof file.path, "%s", path);
  MZRTask task = korvuNewTask();
  task.type = kTaskClientFile;
  task.files = &file;
  task.fileCount = 1;
  task.terminalIds = &first.head.id;
  task.terminalCount = 1;
  task.vol = (uint16_t)first.volume;
  if (!update(handle, kClientTask, &task)) return "the task was refused";

  if (arrives(&started)) {
    printf("streaming as task %d\n", task.id);
    while (!finished && !IsLive(handle)) nap();
  }
  if (!update(handle, kClientTaskEnd, &task)) return "the task was not stopped";
  return started ? NULL : "the stream did not start";
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fputs("usage: korvu_example HOST PORT USER PASSWORD [FILE.mp3]\n", stderr);
    return 2;
  }
  if (initWSAStartup() != kResultOk) return 1;
  void* handle = initNetSystem();
  setServerIpAndPort(handle, argv[1], atoi(argv[2]));
  setCallbackHandle(handle, kOnTerminalList, KORVU_CALLBACK(onTerminalList));
  setCallbackHandle(handle, kOnTerminalItem, KORVU_CALLBACK(onTerminalItem));
  setCallbackHandle(handle, kOnClientTaskState, KORVU_CALLBACK(onMediaState));
  setCallbackHandle(handle, kOnClientTaskFileIndex, KORVU_CALLBACK(onFileIndex));

  const char* problem = "could not start";
  if (setServerUserAndPassWord(handle, argv[3], argv[4]) == kResultOk &&
      runSystem(handle) == kResultOk) {
    problem = editTerminal(handle);
  }
  if (!problem && argc > 5) problem = play(handle, argv[5]);
  if (problem) fprintf(stderr, "%s\n", problem);

  stopRunSystem(handle);
  uninitWSAStartup();
  return problem ? 1 : 0;
}
