// A fault-injection seam for the test harness, loaded with LD_PRELOAD into the program under
// test. It counts the file calls the program makes on files of one directory and, at the N-th,
// kills the process or makes the call fail, so that a test can stop a settings change at every
// step. Only the harness sets these variables; the program itself reads none.
//
//   KAVO_FAULT_DIR       absolute directory whose files are counted (nothing is counted without it)
//   KAVO_FAULT_LOG       a file that gets one line "N call path" per counted call
//   KAVO_FAULT_AT        the 1-based number of the call to act on
//   KAVO_FAULT_ACTION    kill       the call is made, then SIGKILL
//                        kill-mid   a write writes the first half of its bytes, then SIGKILL;
//                                   any other call: SIGKILL before it is made
//                        ENOSPC, EIO, EROFS, EACCES   the call is not made and fails so
//                        hold       before the call, creates KAVO_FAULT_HOLD.held and waits until
//                                   KAVO_FAULT_HOLD.go exists (the harness signals meanwhile)
//   KAVO_FAULT_SLOW_US   a pause after every counted call, to widen a change for outside kills
//   KAVO_FAULT_NO_SLEEP  when set, nanosleep and clock_nanosleep return at once (animations)
//
// Counted: open, open64, openat, openat64, read, write, fsync, fdatasync, close, rename,
// renameat, renameat2, unlink, unlinkat. Calls made inside the C library (mkstemp's own open)
// are not seen.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static atomic_long callCount;

struct Config {
  int loaded;
  char dir[PATH_MAX];
  size_t dirLength;
  char log[PATH_MAX];
  char hold[PATH_MAX];
  long at;
  enum { ActNone, ActKill, ActKillMid, ActErrno, ActHold } action;
  int err;
  long slowUs;
  int noSleep;
};
static struct Config config;

static void loadConfig(void) {
  if (config.loaded) return;
  const char* dir = getenv("KAVO_FAULT_DIR");
  const char* log = getenv("KAVO_FAULT_LOG");
  const char* at = getenv("KAVO_FAULT_AT");
  const char* action = getenv("KAVO_FAULT_ACTION");
  const char* slow = getenv("KAVO_FAULT_SLOW_US");
  if (dir && dir[0] == '/' && strlen(dir) < sizeof config.dir) {
    strcpy(config.dir, dir);
    config.dirLength = strlen(dir);
    while (config.dirLength > 1 && config.dir[config.dirLength - 1] == '/')
      config.dir[--config.dirLength] = 0;
  }
  if (log && strlen(log) < sizeof config.log) strcpy(config.log, log);
  const char* hold = getenv("KAVO_FAULT_HOLD");
  if (hold && strlen(hold) + 8 < sizeof config.hold) strcpy(config.hold, hold);
  config.at = at ? atol(at) : 0;
  config.action = ActNone;
  if (action && config.at > 0) {
    static const struct {
      const char* name;
      int err;
    } errnos[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EROFS", EROFS}, {"EACCES", EACCES}};
    if (strcmp(action, "kill") == 0) config.action = ActKill;
    if (strcmp(action, "kill-mid") == 0) config.action = ActKillMid;
    if (strcmp(action, "hold") == 0 && config.hold[0]) config.action = ActHold;
    for (size_t i = 0; i < sizeof errnos / sizeof errnos[0]; ++i) {
      if (strcmp(action, errnos[i].name) == 0) {
        config.action = ActErrno;
        config.err = errnos[i].err;
      }
    }
  }
  config.slowUs = slow ? atol(slow) : 0;
  config.noSleep = getenv("KAVO_FAULT_NO_SLEEP") != NULL;
  config.loaded = 1;
}

static void* realFunction(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    static const char message[] = "fault_shim: a C library function is missing\n";
    syscall(SYS_write, 2, message, sizeof message - 1);
    abort();
  }
  return f;
}
#define REAL(name, type)   \
  static type real_##name; \
  if (!real_##name) real_##name = (type)realFunction(#name)

static int underDirectory(const char* path) {
  if (!config.dirLength || !path) return 0;
  char full[PATH_MAX];
  if (path[0] != '/') {
    if (!getcwd(full, sizeof full)) return 0;
    size_t n = strlen(full);
    if (n + 1 + strlen(path) >= sizeof full) return 0;
    full[n] = '/';
    strcpy(full + n + 1, path);
    path = full;
  }
  return strncmp(path, config.dir, config.dirLength) == 0 &&
         (path[config.dirLength] == '/' || path[config.dirLength] == 0);
}

static int fdUnderDirectory(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, size - 1);
  if (n <= 0) return 0;
  path[n] = 0;
  return path[0] == '/' && underDirectory(path);  // not "pipe:[...]" and the like
}

static void writeLog(long number, const char* call, const char* path) {
  if (!config.log[0]) return;
  char line[PATH_MAX + 64];
  const int n = snprintf(line, sizeof line, "%ld %s %s\n", number, call, path ? path : "");
  const long fd =
      syscall(SYS_openat, AT_FDCWD, config.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  syscall(SYS_write, fd, line, n > 0 && (size_t)n < sizeof line ? (size_t)n : strlen(line));
  syscall(SYS_close, fd);
}

static void killNow(void) { syscall(SYS_kill, getpid(), SIGKILL); }

// Announces the held call and waits for the harness to let it go on. The wait is a plain
// system call, so a signal the program does not hold back ends it here.
static void holdCall(void) {
  char path[PATH_MAX + 8];
  snprintf(path, sizeof path, "%s.held", config.hold);
  const long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) syscall(SYS_close, fd);
  snprintf(path, sizeof path, "%s.go", config.hold);
  const struct timespec tick = {0, 1000000};
  while (syscall(SYS_faccessat, AT_FDCWD, path, F_OK, 0) != 0) syscall(SYS_nanosleep, &tick, NULL);
}

static void pauseAfterCall(void) {
  if (config.slowUs <= 0) return;
  struct timespec ts = {config.slowUs / 1000000, (config.slowUs % 1000000) * 1000};
  syscall(SYS_nanosleep, &ts, NULL);
}

// What a call does: not counted, or counted and made, failed, or followed by a kill.
enum Verdict { NotCounted, Proceed, Fail, KillAfter, KillMidWrite };

static enum Verdict countCall(const char* call, const char* path) {
  const long number = atomic_fetch_add(&callCount, 1) + 1;
  writeLog(number, call, path);
  if (number != config.at) return Proceed;
  switch (config.action) {
    case ActKill: return KillAfter;
    case ActKillMid:
      if (strcmp(call, "write") == 0) return KillMidWrite;
      killNow();
      return Proceed;
    case ActErrno: return Fail;
    case ActHold: holdCall(); return Proceed;
    default: return Proceed;
  }
}

static enum Verdict onPath(const char* call, const char* path) {
  loadConfig();
  return underDirectory(path) ? countCall(call, path) : NotCounted;
}

// Descriptors 0 to 2 are the terminal or the harness's pipes, never counted.
static enum Verdict onFd(const char* call, int fd) {
  if (fd <= 2) return NotCounted;
  loadConfig();
  char path[PATH_MAX];
  return fdUnderDirectory(fd, path, sizeof path) ? countCall(call, path) : NotCounted;
}

// After the call: the pause, and the kill that follows a completed call.
static void afterCall(enum Verdict verdict) {
  if (verdict != NotCounted) pauseAfterCall();
  if (verdict == KillAfter) killNow();
}

#define FAIL_IF(verdict)     \
  do {                       \
    if ((verdict) == Fail) { \
      errno = config.err;    \
      return -1;             \
    }                        \
  } while (0)

static int openWith(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
  typedef int (*OpenAt)(int, const char*, int, ...);
  REAL(openat, OpenAt);
  const enum Verdict verdict =
      dirfd == AT_FDCWD || path[0] == '/' ? onPath(name, path) : NotCounted;
  FAIL_IF(verdict);
  const int fd = real_openat(dirfd, path, flags, mode);
  afterCall(verdict);
  return fd;
}

static mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | __O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("open", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("openat", dirfd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  typedef ssize_t (*Read)(int, void*, size_t);
  REAL(read, Read);
  const enum Verdict verdict = onFd("read", fd);
  FAIL_IF(verdict);
  const ssize_t n = real_read(fd, buffer, size);
  afterCall(verdict);
  return n;
}

ssize_t write(int fd, const void* buffer, size_t size) {
  typedef ssize_t (*Write)(int, const void*, size_t);
  REAL(write, Write);
  const enum Verdict verdict = onFd("write", fd);
  FAIL_IF(verdict);
  if (verdict == KillMidWrite) {
    if (size > 1) real_write(fd, buffer, size / 2);
    killNow();
  }
  const ssize_t n = real_write(fd, buffer, size);
  afterCall(verdict);
  return n;
}

int fsync(int fd) {
  typedef int (*Fsync)(int);
  REAL(fsync, Fsync);
  const enum Verdict verdict = onFd("fsync", fd);
  FAIL_IF(verdict);
  const int r = real_fsync(fd);
  afterCall(verdict);
  return r;
}

int fdatasync(int fd) {
  typedef int (*Fdatasync)(int);
  REAL(fdatasync, Fdatasync);
  const enum Verdict verdict = onFd("fdatasync", fd);
  FAIL_IF(verdict);
  const int r = real_fdatasync(fd);
  afterCall(verdict);
  return r;
}

int close(int fd) {
  typedef int (*Close)(int);
  REAL(close, Close);
  const enum Verdict verdict = onFd("close", fd);
  if (verdict == Fail) {
    real_close(fd);  // a failing close still releases the descriptor
    errno = config.err;
    return -1;
  }
  const int r = real_close(fd);
  afterCall(verdict);
  return r;
}

int rename(const char* from, const char* to) {
  typedef int (*Rename)(const char*, const char*);
  REAL(rename, Rename);
  loadConfig();
  const enum Verdict verdict =
      underDirectory(from) || underDirectory(to) ? countCall("rename", to) : NotCounted;
  FAIL_IF(verdict);
  const int r = real_rename(from, to);
  afterCall(verdict);
  return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  typedef int (*Renameat)(int, const char*, int, const char*);
  REAL(renameat, Renameat);
  loadConfig();
  const int counted =
      fromDir == AT_FDCWD && toDir == AT_FDCWD && (underDirectory(from) || underDirectory(to));
  const enum Verdict verdict = counted ? countCall("rename", to) : NotCounted;
  FAIL_IF(verdict);
  const int r = real_renameat(fromDir, from, toDir, to);
  afterCall(verdict);
  return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  typedef int (*Renameat2)(int, const char*, int, const char*, unsigned int);
  REAL(renameat2, Renameat2);
  loadConfig();
  const int counted =
      fromDir == AT_FDCWD && toDir == AT_FDCWD && (underDirectory(from) || underDirectory(to));
  const enum Verdict verdict = counted ? countCall("rename", to) : NotCounted;
  FAIL_IF(verdict);
  const int r = real_renameat2(fromDir, from, toDir, to, flags);
  afterCall(verdict);
  return r;
}

int unlink(const char* path) {
  typedef int (*Unlink)(const char*);
  REAL(unlink, Unlink);
  const enum Verdict verdict = onPath("unlink", path);
  FAIL_IF(verdict);
  const int r = real_unlink(path);
  afterCall(verdict);
  return r;
}

int unlinkat(int dirfd, const char* path, int flags) {
  typedef int (*Unlinkat)(int, const char*, int);
  REAL(unlinkat, Unlinkat);
  const enum Verdict verdict = dirfd == AT_FDCWD ? onPath("unlink", path) : NotCounted;
  FAIL_IF(verdict);
  const int r = real_unlinkat(dirfd, path, flags);
  afterCall(verdict);
  return r;
}

int nanosleep(const struct timespec* request, struct timespec* remaining) {
  typedef int (*Nanosleep)(const struct timespec*, struct timespec*);
  REAL(nanosleep, Nanosleep);
  loadConfig();
  if (config.noSleep) return 0;
  return real_nanosleep(request, remaining);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                    struct timespec* remaining) {
  typedef int (*ClockNanosleep)(clockid_t, int, const struct timespec*, struct timespec*);
  REAL(clock_nanosleep, ClockNanosleep);
  loadConfig();
  if (config.noSleep) return 0;
  return real_clock_nanosleep(clock, flags, request, remaining);
}
