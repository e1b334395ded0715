// Whole-process timings for bench/measure.sh, on the monotonic clock.
//
//   process_timer paired PAIRS CMD_A CMD_B
//     Runs CMD_A and CMD_B (no arguments) alternately PAIRS times each, in the current directory,
//     with standard input, output and error on /dev/null: output that is not a terminal, and
//     no file to empty whose cost would fall on the other command's run. Prints "medianA_us
//     medianB_us ratio".
//
//   process_timer alarm FIFO MARKER RATE_HZ CHANNELS TIMEOUT_S CMD
//     Runs CMD (no arguments) on a new 80x25 pseudo-terminal while reading FIFO, the file an
//     ALSA file device writes raw 16-bit samples into. A device plays the stream's sample n at
//     its opening plus n / RATE_HZ; the opening is seen by inotify, since the file device hands
//     samples on only a buffer's length after it is given them. Prints "delay_ms open_ms
//     sample_ms": from the moment MARKER reached the terminal to the first sample above the
//     silence threshold, to the opening, and the sample's place in the stream; or "none ...".
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { SilenceThreshold = 1000 };  // of 32767: well above the filters' settling ripple

static int64_t nowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void die(const char* what) {
  perror(what);
  exit(2);
}

static int compareInt64(const void* a, const void* b) {
  const int64_t x = *(const int64_t*)a, y = *(const int64_t*)b;
  return (x > y) - (x < y);
}

static int64_t median(int64_t* values, int count) {
  qsort(values, (size_t)count, sizeof *values, compareInt64);
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

// One run of a command with output that is not a terminal; its wall time in nanoseconds.
static int64_t timedRun(const char* command) {
  const int64_t start = nowNs();
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl(command, command, (char*)NULL);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) die("waitpid");
  const int64_t elapsed = nowNs() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "process_timer: %s ended with status %d\n", command, status);
    exit(1);
  }
  return elapsed;
}

static int measurePaired(int pairs, const char* a, const char* b) {
  int64_t* timesA = calloc((size_t)pairs, sizeof *timesA);
  int64_t* timesB = calloc((size_t)pairs, sizeof *timesB);
  if (!timesA || !timesB) die("calloc");
  // One untimed run of each first, so that both start with their files in the page cache.
  timedRun(a);
  timedRun(b);
  for (int i = 0; i < pairs; ++i) {
    timesA[i] = timedRun(a);
    timesB[i] = timedRun(b);
  }
  const int64_t medianA = median(timesA, pairs), medianB = median(timesB, pairs);
  printf("%.1f %.1f %.3f\n", medianA / 1e3, medianB / 1e3, (double)medianA / (double)medianB);
  free(timesA);
  free(timesB);
  return 0;
}

// Finds marker in a byte stream that arrives in pieces.
typedef struct {
  const char* marker;
  size_t length;
  size_t matched;  // how many of its first bytes the stream ends with
} MarkerSearch;

static int markerFound(MarkerSearch* search, const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The marker has no repeated prefix (the caller picks it), so a mismatch restarts plainly.
    if (bytes[i] == search->marker[search->matched]) {
      if (++search->matched == search->length) return 1;
    } else {
      search->matched = bytes[i] == search->marker[0] ? 1 : 0;
    }
  }
  return 0;
}

typedef struct {
  int channels;
  int64_t bytesSeen;
  int64_t firstLoudSample;  // frame index, -1 until found
  unsigned char carry[2];
  int carried;
} SampleStream;

static void takeSamples(SampleStream* stream, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    stream->carry[stream->carried++] = bytes[i];
    if (stream->carried < 2) continue;
    stream->carried = 0;
    const int16_t sample = (int16_t)(stream->carry[0] | stream->carry[1] << 8);
    const int64_t index = stream->bytesSeen / 2;
    if (stream->firstLoudSample < 0 && (sample > SilenceThreshold || sample < -SilenceThreshold))
      stream->firstLoudSample = index / stream->channels;
    stream->bytesSeen += 2;
  }
}

static int measureAlarm(const char* fifo, const char* marker, int rateHz, int channels,
                        int timeoutS, const char* command) {
  // Read and write: the FIFO never reports an end while the device opens and closes it.
  const int samples = open(fifo, O_RDWR | O_NONBLOCK);
  if (samples < 0) die(fifo);
  const int opens = inotify_init1(IN_NONBLOCK);
  if (opens < 0 || inotify_add_watch(opens, fifo, IN_OPEN) < 0) die("inotify");
  struct winsize size = {.ws_row = 25, .ws_col = 80};
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, NULL, NULL, &size);
  if (pid < 0) die("forkpty");
  if (pid == 0) {
    execl(command, command, (char*)NULL);
    _exit(127);
  }
  MarkerSearch search = {marker, strlen(marker), 0};
  SampleStream stream = {channels, 0, -1, {0, 0}, 0};
  int64_t markerNs = -1, openNs = -1;
  const int64_t deadline = nowNs() + (int64_t)timeoutS * 1000000000;
  int childDone = 0;
  char buffer[65536];
  while (nowNs() < deadline) {
    struct pollfd fds[3] = {{terminal, POLLIN, 0}, {samples, POLLIN, 0}, {opens, POLLIN, 0}};
    poll(fds, 3, 100);
    const int64_t t = nowNs();
    if ((fds[2].revents & POLLIN) && read(opens, buffer, sizeof buffer) > 0 && openNs < 0)
      openNs = t;
    if (fds[1].revents & POLLIN) {
      ssize_t n;
      while ((n = read(samples, buffer, sizeof buffer)) > 0)
        takeSamples(&stream, (unsigned char*)buffer, (size_t)n);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        if (markerNs < 0 && markerFound(&search, buffer, (size_t)n)) markerNs = t;
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        childDone = 1;  // EIO: the child's side is closed
      }
    }
    if (childDone || waitpid(pid, NULL, WNOHANG) == pid) break;
  }
  if (nowNs() >= deadline) kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  ssize_t n;
  while ((n = read(samples, buffer, sizeof buffer)) > 0)
    takeSamples(&stream, (unsigned char*)buffer, (size_t)n);
  if (markerNs < 0 || openNs < 0 || stream.firstLoudSample < 0) {
    printf("none marker=%s open=%s samples=%lld\n", markerNs < 0 ? "unseen" : "seen",
           openNs < 0 ? "unseen" : "seen", (long long)(stream.bytesSeen / 2));
    return 0;
  }
  const double sampleMs = 1e3 * (double)stream.firstLoudSample / rateHz;
  const double openMs = (double)(openNs - markerNs) / 1e6;
  printf("%.1f %.1f %.1f\n", openMs + sampleMs, openMs, sampleMs);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "paired") == 0)
    return measurePaired(atoi(argv[2]) > 0 ? atoi(argv[2]) : 1, argv[3], argv[4]);
  if (argc == 8 && strcmp(argv[1], "alarm") == 0)
    return measureAlarm(argv[2], argv[3], atoi(argv[4]), atoi(argv[5]) > 0 ? atoi(argv[5]) : 1,
                        atoi(argv[6]), argv[7]);
  fprintf(stderr,
          "usage: process_timer paired PAIRS CMD_A CMD_B\n"
          "       process_timer alarm FIFO MARKER RATE_HZ CHANNELS TIMEOUT_S CMD\n");
  return 2;
}
