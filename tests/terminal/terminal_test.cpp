#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "files/program_end.h"
#include "machine/suspend_notice.h"
#include "terminal/console.h"
#include "terminal/cursor.h"
#include "terminal/presenter.h"
#include "text/cp437.h"

namespace kavo {
namespace {

// Mouse reporting off in both modes, attributes reset, cursor shown. Many tests use it both as the
// expected ending and as the marker at which reading stops, so it must match the session's bytes
// exactly.
constexpr char GiveBack[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h";
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h";

// A short write counts as a failure. The assertion leaves this helper alone, so the calling test
// runs on after it.
void writeBytes(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads from fd until `until` has come (the pty passes bytes on asynchronously); gives all read.
std::string readUntil(int fd, std::string_view until) {
  // Only quiet polls are counted: 100 of 50 ms make about 5 s of silence in all, then whatever has
  // come is returned. A read may also take bytes that follow the marker, and a later call will not
  // see those again.
  std::string got;
  char buffer[4096];
  for (int waits = 0; got.find(until) == std::string::npos && waits < 100;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      ++waits;
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // The end of the data or an error ends the loop at once, since further polls would keep
    // reporting the descriptor as ready.
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Compares the flag words and the control characters one by one, not the raw structs, whose
// padding could differ. Line speeds are left out.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pseudo-terminal: the session works on the slave side, the test plays the terminal.
struct Pty {
  // The slave stays open here for the whole test, so the modes can still be read after a session
  // or a child process has ended, and the master sees no hang-up meanwhile.
  int master = -1;
  int slave = -1;
  termios original{};
  Pty() {
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process. A resize
    // therefore signals nobody by itself, and the tests raise SIGWINCH on their own.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
      throw std::runtime_error("no pty");
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0 || tcgetattr(slave, &original) != 0) throw std::runtime_error("no pty slave");
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  // Asks the slave afresh at each call, so the result shows what a session has set up to that
  // moment.
  termios modes() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  // The window size the terminal reports from now on (a new pty reports none).
  void resize(int columns, int rows) const {
    winsize w{};
    w.ws_col = static_cast<unsigned short>(columns);
    w.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &w);
  }
};

TerminalLook windowOf(int columns, int rows) {
  TerminalLook look;
  look.columns = columns;
  look.rows = rows;
  return look;
}

// A pipe for keys piped in or a screen written to a file.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  ~Pipe() {
    closeWrite();
    close(readEnd);
  }
  // May be called more than once: the -1 keeps the destructor from closing a number that may
  // belong to another descriptor by then.
  void closeWrite() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }
};

// Returns when the last write end is closed, so callers close theirs first or the read would block
// for good.
std::string readAll(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST(TerminalInput, pipedBytesBecomeKeyCodesUntilTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
  };
  // An arrow key gives two codes, 0 and then 77 for the right one. The two UTF-8 bytes of é give
  // the single code 130, its place in code page 437. A sequence cut off by the end of the input is
  // handed out as the plain keys it began with, 27 and '['.
  const Case cases[] = {
      {"characters and Enter", "ab\r", {'a', 'b', 13}},
      {"right arrow", "\x1b[C", {0, 77}},
      {"UTF-8 letter", "\xc3\xa9", {130}},
      {"lone Esc at the end", "x\x1b", {'x', 27}},
      {"LF from a pipe is Enter", "a\n", {'a', 13}},
      {"broken sequence at the end", "\x1b[", {27, '['}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe in, out;
    // All bytes and the end of the input are in place before the session starts, so the outcome
    // does not hang on timing.
    writeBytes(in.writeEnd, c.bytes);
    in.closeWrite();
    TerminalSession session(in.readEnd, out.writeEnd, {"xterm"});
    Console& con = session.console();
    std::vector<int> codes;
    // The loop has no other way out than an exception: running out of input is reported as
    // ProgramEnd, here with exit code 0.
    try {
      for (;;) codes.push_back(con.nextKeyCode());
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(TerminalInput, keyWaitingNeverBlocksAndIsTrueAtTheEnd) {
  Pipe in, out;
  TerminalSession session(in.readEnd, out.writeEnd, {"xterm"});
  Console& con = session.console();
  EXPECT_FALSE(con.keyWaiting()) << "open input without bytes";
  writeBytes(in.writeEnd, "k");
  EXPECT_TRUE(con.keyWaiting());
  EXPECT_EQ(con.nextKeyCode(), 'k');
  in.closeWrite();
  EXPECT_TRUE(con.keyWaiting()) << "at the end a read must come, and it ends the program";
  EXPECT_THROW(con.nextKeyCode(), ProgramEnd);
}

TEST(TerminalInput, keysTypedBeforeADelayStayWaiting) {
  Pipe in, out;
  TerminalSession session(in.readEnd, out.writeEnd, {"xterm"});
  Console& con = session.console();
  // The key comes before the delay, so it must survive it. If the delay dropped the key, the long
  // wait that follows would not return at once.
  writeBytes(in.writeEnd, "q");
  con.delayMs(5);
  con.waitForInput(600'000);  // returns at once: a key is there
  ASSERT_TRUE(con.keyWaiting());
  EXPECT_EQ(con.nextKeyCode(), 'q');
}

TEST(TerminalOutput, notATerminalGetsNothingButThePlainLastScreen) {
  Pipe in, out;
  in.closeWrite();
  TerminalSession session(in.readEnd, out.writeEnd, {"xterm"});
  Console& con = session.console();
  // Column 5 leaves four blank cells to its left, which are the four spaces expected before KAVO
  // in the written text.
  gotoXY(con, 5, 19);
  setTextColour(con, 142);
  writeText(con, "KAVO");
  // On a terminal the frame and the bell would send bytes. Here they must leave no trace, and the
  // text added after them must still be in the output, because the screen is written once, by
  // finish().
  con.present();
  con.bell();
  con.delayMs(1);
  EXPECT_FALSE(session.mouse().driverPresent());
  writeText(con, " V 2.00");
  session.finish();
  // Both the closing and its place matter: finish() needs the write end, and readAll() ends only
  // once it is closed.
  out.closeWrite();
  const std::string written = readAll(out.readEnd);
  EXPECT_EQ(written, plainScreenText(con.screen));
  EXPECT_EQ(written.find('\x1b'), std::string::npos);
  EXPECT_EQ(written.find('\a'), std::string::npos);
  EXPECT_NE(written.find("    KAVO V 2.00\n"), std::string::npos);
}

TEST(TerminalSessionTest, onlyOneAtATime) {
  Pipe in, out;
  TerminalSession first(in.readEnd, out.writeEnd, {"xterm"});
  // The first session is still alive at this point, which is what makes the second constructor
  // throw.
  EXPECT_THROW(TerminalSession(in.readEnd, out.writeEnd, {"xterm"}), std::logic_error);
}

TEST(TerminalModes, rawWhileRunningAndGivenBackExactly) {
  Pty pty;
  {
    // The inner block ends the session before the last check, so that check covers the destructor
    // running after finish().
    TerminalSession session(pty.slave, pty.slave, {"xterm"});
    const termios raw = pty.modes();
    // Without ICANON bytes arrive at once instead of line by line, and without ECHO the terminal
    // does not print the keys over the screen.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+C must still raise SIGINT";
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u) << "Enter must come as CR";
    hideCursor(session.console());
    session.console().present();
    session.finish();
    EXPECT_TRUE(sameModes(pty.modes(), pty.original));
    const std::string sent = readUntil(pty.master, GiveBack);
    EXPECT_NE(sent.find("\x1b[?25l"), std::string::npos) << "the frame hid the cursor";
    EXPECT_EQ(sent.substr(sent.size() - std::strlen(GiveBack)), GiveBack) << "given back last";
  }
  EXPECT_TRUE(sameModes(pty.modes(), pty.original)) << "destruction after finish changes nothing";
}

TEST(TerminalModes, destructionWithoutFinishGivesBackToo) {
  Pty pty;
  { TerminalSession session(pty.slave, pty.slave, {"xterm"}); }
  EXPECT_TRUE(sameModes(pty.modes(), pty.original));
  EXPECT_NE(readUntil(pty.master, GiveBack).find(GiveBack), std::string::npos);
}

TEST(TerminalOutput, onlyChangesAfterTheFirstFrameAndAllAfterAResize) {
  Pty pty;
  TerminalSession session(pty.slave, pty.slave, {"xterm"});
  Console& con = session.console();
  // The bell always follows the frame, so a frame of no bytes is recognised at once as an empty
  // string instead of by running into the time limit.
  const auto frameBytes = [&] {  // what one present sends; the bell marks its end
    con.present();
    con.bell();
    std::string got = readUntil(pty.master, "\a");
    return got.substr(0, got.rfind('\a'));
  };
  EXPECT_EQ(frameBytes(), presentFrame(nullptr, con.screen)) << "first frame: everything";
  EXPECT_EQ(frameBytes(), "") << "nothing changed";
  // The state the terminal shows now. The expected difference is computed from this copy, since
  // con.screen itself is about to change.
  const TextScreen before = con.screen;
  gotoXY(con, 10, 3);
  writeText(con, "x");
  EXPECT_EQ(frameBytes(), presentFrame(&before, con.screen));
  // raise() returns after the handler has run, so the next present() already knows of the resize.
  // The size itself has not changed; the signal alone must bring a full redraw.
  raise(SIGWINCH);
  EXPECT_EQ(frameBytes(), presentFrame(nullptr, con.screen)) << "after a resize: everything";
}

TEST(TerminalInput, lineFeedFromATerminalIsCtrlJ) {
  Pty pty;
  TerminalSession session(pty.slave, pty.slave, {"xterm"});
  // Written after the session has set its modes: before that, the terminal would turn CR into LF
  // on arrival. Here LF stays 10 and CR stays 13, unlike a pipe, where LF counts as Enter.
  writeBytes(pty.master, "\n\r");
  EXPECT_EQ(session.console().nextKeyCode(), 10);
  EXPECT_EQ(session.console().nextKeyCode(), 13);
}

TEST(TerminalInput, typedBytesAreDecodedInTheLocalesSet) {
  Pipe in, out;
  // In Latin-9 the byte E8 is è, code 138 in code page 437, and A4 is the euro sign. That code
  // page has no euro, so one typed byte comes out as the three keys E, U and R.
  writeBytes(in.writeEnd, "\xe8\xa4");
  in.closeWrite();
  TerminalSession session(in.readEnd, out.writeEnd, {"xterm", Charset::Latin9});
  Console& con = session.console();
  EXPECT_EQ(con.nextKeyCode(), 138) << "è";
  for (int code : {'E', 'U', 'R'}) EXPECT_EQ(con.nextKeyCode(), code) << "€";
}

// The window: cleared whole, the notice while the screen does not fit, a redraw when it does.
// The notice a test hands the session: the four numbers it is given.
std::string sizesNotice(int neededColumns, int neededRows, int windowColumns, int windowRows) {
  return "besoin " + std::to_string(neededColumns) + " " + std::to_string(neededRows) +
         " fenêtre " + std::to_string(windowColumns) + " " + std::to_string(windowRows);
}

TEST(TerminalOutput, theWindowSizeDecidesBetweenTheScreenAndTheNotice) {
  Pty pty;
  pty.resize(120, 40);
  TerminalOptions options{"xterm"};
  options.tooSmallNotice = sizesNotice;
  TerminalSession session(pty.slave, pty.slave, options);
  Console& con = session.console();
  const auto frameBytes = [&] {
    con.present();
    con.bell();
    std::string got = readUntil(pty.master, "\a");
    return got.substr(0, got.rfind('\a'));
  };
  clearScreen(con);
  // The text has 18 characters from column 29 on row 25, so it ends in column 29 + 18 - 1 = 46.
  // That is where the 46 columns and 25 rows of the notice come from.
  writeAt(con, 29, 25, "Appuyez une touche");
  EXPECT_EQ(frameBytes(), presentFrame(nullptr, con.screen, windowOf(120, 40))) << "cleared whole";
  // Wide enough but one row short of 25, so the notice replaces the screen.
  pty.resize(80, 24);
  raise(SIGWINCH);
  EXPECT_EQ(frameBytes(), presentNotice("besoin 46 25 fenêtre 80 24", windowOf(80, 24)));
  EXPECT_EQ(frameBytes(), "") << "the notice stands";
  writeAt(con, 1, 1, "x");
  EXPECT_EQ(frameBytes(), "") << "changes wait for a window large enough";
  // Exactly 25 rows are enough. The redraw is a full one, as the notice has overwritten the
  // window, and it brings the x written in the meantime.
  pty.resize(80, 25);
  raise(SIGWINCH);
  EXPECT_EQ(frameBytes(), presentFrame(nullptr, con.screen, windowOf(80, 25)))
      << "the screen again";
  const TextScreen shown = con.screen;
  // Too small again, but this time the session ends: the last screen is sent cut to 79 by 24 and
  // no notice takes its place.
  pty.resize(79, 24);
  raise(SIGWINCH);
  session.finish();
  const std::string last = readUntil(pty.master, GiveBack);
  EXPECT_EQ(last.substr(0, last.size() - std::strlen(GiveBack)),
            presentFrame(nullptr, shown, windowOf(79, 24)))
      << "the last frame is drawn as far as it fits";
}

// Keys typed while the notice stands for a screen too large wait, in order, until it shows.
TEST(TerminalInput, keysWaitBehindTheNoticeUntilTheScreenFits) {
  Pty pty;
  // Ten rows cannot hold the text written on row 20 below, so the session starts behind the
  // notice. The keys come through a pipe of their own, which can be ended while the pty stays
  // open.
  pty.resize(40, 10);
  Pipe in;
  TerminalSession session(in.readEnd, pty.slave, {"xterm"});
  Console& con = session.console();
  writeAt(con, 1, 20, "bas");
  con.present();
  writeBytes(in.writeEnd, "xy");
  in.closeWrite();
  con.waitForInput(50);
  EXPECT_FALSE(con.keyWaiting()) << "keys and the end of the input wait behind the notice";
  // The main thread is blocked in nextKeyCode(), so another thread has to enlarge the window.
  // raise() signals the thread that calls it, not the waiting one, which must notice the new size
  // all the same.
  std::thread grow([&pty] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.resize(80, 25);
    raise(SIGWINCH);
  });
  EXPECT_EQ(con.nextKeyCode(), 'x');
  // Joined before the test can end, as the thread holds a reference to the pty.
  grow.join();
  EXPECT_TRUE(con.keyWaiting());
  EXPECT_EQ(con.nextKeyCode(), 'y');
  EXPECT_THROW(con.nextKeyCode(), ProgramEnd);
  session.finish();
  const std::string sent = readUntil(pty.master, GiveBack);
  EXPECT_NE(sent.find("bas"), std::string::npos) << "the screen shown once the window fits";
}

// A screen of its own (the configuration) goes on the alternate screen, and every give-back
// leaves it; an empty last screen is cleared in the terminal's own colours.
TEST(TerminalOutput, anOwnScreenIsShownOnTheAlternateScreen) {
  Pty pty;
  TerminalSession session(pty.slave, pty.slave, {"xterm"});
  Console& con = session.console();
  // Set before the first present(), because the switch to the alternate screen has to come ahead
  // of the first frame.
  con.ownScreen = true;
  writeAt(con, 1, 1, "menu");
  con.present();
  con.bell();
  const std::string first = readUntil(pty.master, "\a");
  // A search backwards from position 0 can match only there, so this asks whether the output
  // starts with the switch. The search from 1 then rules out a second one.
  EXPECT_EQ(first.rfind("\x1b[?1049h", 0), 0u) << "switched before the first frame";
  EXPECT_EQ(first.find("\x1b[?1049h", 1), std::string::npos) << "once";
  clearScreen(con);
  session.finish();
  const std::string last = readUntil(pty.master, "\x1b[?1049l");
  // The order counts: clear, give back, and only then leave the alternate screen. The pty was
  // given no size, and the expected bytes are those for 80 by 25.
  EXPECT_EQ(last, presentEmptyEnd(con.screen, windowOf(80, 25)) + GiveBack + "\x1b[?1049l");
  EXPECT_EQ(last.find("\x1b[0;"), std::string::npos) << "no colour set before the last clear";
}

// The end of the input leaves the window as the orderly end of what it shows.
TEST(TerminalOutput, theEndOfTheInputClearsOrKeepsTheReport) {
  for (int kept : {0, 12, 13}) {
    SCOPED_TRACE(kept);
    Pty pty;
    Pipe in;
    in.closeWrite();
    TerminalSession session(in.readEnd, pty.slave, {"xterm"});
    Console& con = session.console();
    writeAt(con, 1, 2, "report");
    con.rowsKeptAtEnd = [kept](const TextScreen&) { return kept; };
    con.present();
    EXPECT_THROW(con.nextKeyCode(), ProgramEnd);
    session.finish();
    const std::string sent = readUntil(pty.master, GiveBack);
    const std::string ending = endOfRunBytes(con.screen, kept, {}) + GiveBack;
    ASSERT_GE(sent.size(), ending.size());
    EXPECT_EQ(sent.substr(sent.size() - ending.size()), ending);
  }
}

// A dumb terminal: a screen as lines once when it changes as a whole, then the typed characters
// echoed (the bell for one that changed nothing), the rows that change otherwise; no escape.
TEST(TerminalOutput, aDumbTerminalGetsAScreenOnceThenEchoesTypedCharacters) {
  Pty pty;
  Pipe in;
  // Six keys, ended at once: a, b, the left arrow as the two codes 0 and 75, c and d. What each
  // did to the screen is settled by the time the next one is asked for.
  writeBytes(in.writeEnd, "ab\x1b[Dcd");
  in.closeWrite();
  TerminalSession session(in.readEnd, pty.slave, {"dumb"});
  Console& con = session.console();
  EXPECT_EQ(con.view, ConsoleView::Lines);
  hideCursor(con);
  writeAt(con, 3, 2, cp437("Fête"));
  gotoXY(con, 3, 3);  // the field
  con.present();
  con.delayMs(1);
  EXPECT_EQ(con.nextKeyCode(), 'a');
  // The screen tells a key that was taken from one that was refused: this a appears in the field
  // and is echoed, while b changes nothing and gets the bell.
  writeAt(con, 3, 3, "a");  // the field takes it
  EXPECT_EQ(con.nextKeyCode(), 'b') << "the typed a is echoed";
  EXPECT_EQ(con.nextKeyCode(), 0) << "b changed nothing: the bell";
  EXPECT_EQ(con.nextKeyCode(), 75);
  writeAt(con, 3, 4, "x");
  gotoXY(con, 4, 3);
  EXPECT_EQ(con.nextKeyCode(), 'c') << "an arrow key is no refusal; the row that changed";
  writeAt(con, 4, 3, "c");
  writeAt(con, 3, 5, "!");  // and a message below the field
  EXPECT_EQ(con.nextKeyCode(), 'd') << "c echoed, then the other row that changed";
  // Settles d, which changed nothing, before the screen is cleared; otherwise its bell would be
  // mixed up with the new screen.
  con.waitForInput(0);
  clearScreen(con);
  writeAt(con, 1, 1, cp437("Menu é"));
  // The first wait sends the new screen, and the second must add nothing.
  con.waitForInput(0);
  con.waitForInput(0);
  // Closes the bytes to compare. A bell alone cannot be the marker, as b and d already caused one
  // each, so the reading stops at the end of é, a line end and a bell together.
  con.bell();
  // The screen; a; the bell for b; row 4; c and row 5; the bell for d; the cleared screen once.
  EXPECT_EQ(readUntil(pty.master, "\xa9\r\n\a"),
            "\r\n  F\xc3\xaate\r\na\a  x\r\nc\r\n  !\r\n\aMenu \xc3\xa9\r\n\a");
  session.finish();
  // Written straight to the slave, past the session: if this bell is all that arrives, finish()
  // has sent nothing.
  writeBytes(pty.slave, "\a");  // marks the end of what the session wrote
  EXPECT_EQ(readUntil(pty.master, "\a"), "\a") << "nothing more, no give-back sequence";
}

TEST(TerminalOutput, withoutColourNoColourCodes) {
  Pty pty;
  TerminalSession session(pty.slave, pty.slave, {"xterm", Charset::Utf8, false});
  Console& con = session.console();
  // Blue background and yellow text would be codes 44 and 93, the two numbers looked for at the
  // end.
  setTextBackground(con, 1);
  setTextColour(con, 14);
  writeAt(con, 1, 1, "bleu");
  con.present();
  con.bell();
  const std::string sent = readUntil(pty.master, "\a");
  EXPECT_EQ(sent, presentFrame(nullptr, con.screen,
                               [] {
                                 TerminalLook l;
                                 l.colour = false;
                                 return l;
                               }()) +
                      "\a");
  EXPECT_EQ(sent.find("93"), std::string::npos);
  EXPECT_EQ(sent.find("44"), std::string::npos);
}

// Standard descriptors closed at the start are held on /dev/null before any file is opened, so
// that no file takes their numbers; a closed standard output is told, as what is shown is lost.
TEST(TerminalOutput, closedStandardDescriptorsMustBeHeldOpen) {
  struct Case {
    std::vector<int> closed;
    bool outputClosed;
  };
  for (const Case& c :
       {Case{{}, false}, Case{{1}, true}, Case{{0, 2}, false}, Case{{0, 1, 2}, true}}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (const int fd : c.closed) close(fd);
      const bool told = openStandardDescriptorsClosed();
      // Each of the three is open, the closed ones on /dev/null, and a new file gets 3 or more.
      bool open = true;
      for (int fd = 0; fd < 3; ++fd) open = open && fcntl(fd, F_GETFD) != -1;
      const int file = ::open("/dev/null", O_RDONLY);
      _exit(told == c.outputClosed && open && file >= 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.closed.size() << " closed";
  }
}

// The last screen written to output that is no terminal, and when that write fails.
TEST(TerminalOutput, theLastScreenMustReachTheOutput) {
  Pipe in;
  in.closeWrite();
  {
    Pipe out;
    TerminalSession session(in.readEnd, out.writeEnd, {"xterm", Charset::Latin1});
    writeText(session.console(), cp437("ème ═"));
    EXPECT_TRUE(session.finish());
    out.closeWrite();
    EXPECT_EQ(readAll(out.readEnd), "\xe8me =\n") << "in the locale's set";
  }
  {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    TerminalSession session(in.readEnd, full, {"xterm"});
    writeText(session.console(), "KAVO");
    EXPECT_FALSE(session.finish()) << "a full disk";
    close(full);
  }
}

TEST(TerminalOptionsTest, fromTheEnvironment) {
  struct Case {
    const char* name;
    // Null removes the variable, while "" sets it to nothing. The LC_CTYPE row relies on the
    // difference: its LC_ALL is set but empty and must not hide LC_CTYPE.
    const char *lcAll, *lcCtype, *lang, *noColour;
    Charset charset;
    bool colour;
  };
  // clang-format off
  const Case cases[] = {
      {"UTF-8 by LANG",               nullptr, nullptr, "fr_FR.UTF-8", nullptr, Charset::Utf8, true},
      {"LC_ALL before LANG",          "fr_FR.ISO-8859-1", nullptr, "fr_FR.UTF-8", nullptr, Charset::Latin1, true},
      {"LC_CTYPE before LANG",        "", "de_DE.ISO-8859-15", "C.UTF-8", nullptr, Charset::Latin9, true},
      {"nothing set: ASCII",          nullptr, nullptr, nullptr, nullptr, Charset::Ascii, true},
      {"NO_COLOR empty keeps colour", nullptr, nullptr, "C.UTF-8", "", Charset::Utf8, true},
      {"NO_COLOR set",                nullptr, nullptr, "C.UTF-8", "1", Charset::Utf8, false},
  };
  // clang-format on
  const auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  // The old values are kept as strings of their own, since the pointers from getenv() may not
  // outlive the changes below. A variable that was not set is removed again at the end.
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "NO_COLOR", "TERM"}) {
    const char* v = getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set("LC_ALL", c.lcAll);
    set("LC_CTYPE", c.lcCtype);
    set("LANG", c.lang);
    set("NO_COLOR", c.noColour);
    set("TERM", "dumb");
    const TerminalOptions o = terminalOptionsFromEnvironment();
    EXPECT_EQ(o.charset, c.charset);
    EXPECT_EQ(o.colour, c.colour);
    EXPECT_EQ(o.term, "dumb");
  }
  for (const Saved& s : saved) set(s.name.c_str(), s.value ? s.value->c_str() : nullptr);
}

TEST(TerminalMouse, presentOnlyWithBothSidesTerminalsAndAKnownTerm) {
  struct Case {
    const char* name;
    bool inTty, outTty;
    const char* term;
    bool present;
  };
  // clang-format off
  const Case cases[] = {
      {"terminal, xterm",    true,  true,  "xterm",  true},
      {"terminal, dumb",     true,  true,  "dumb",   false},
      {"terminal, no TERM",  true,  true,  "",       false},
      {"output to a file",   true,  false, "xterm",  false},
      {"keys from a pipe",   false, true,  "xterm",  false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    Pipe pipe;
    TerminalSession session(c.inTty ? pty.slave : pipe.readEnd,
                            c.outTty ? pty.slave : pipe.writeEnd, {c.term});
    EXPECT_EQ(session.mouse().driverPresent(), c.present);
  }
}

// The order of the members matters: the session is built on the pty and the mouse belongs to the
// session. Destruction runs backwards, so the session gives the terminal back while the slave is
// still open.
struct TerminalMouseTest : ::testing::Test {
  Pty pty;
  TerminalSession session{pty.slave, pty.slave, {"xterm"}};
  Mouse& mouse = session.mouse();

  // Sends reports as the terminal would and lets the console take them in.
  void terminalSends(std::string_view bytes) {
    writeBytes(pty.master, bytes);
    // Mouse reports are not keys, so the bytes sent should end in an ordinary key; its arrival
    // shows that the reports before it were taken in. Without one the loop runs out after about 2
    // s.
    for (int i = 0; i < 200 && !session.console().keyWaiting(); ++i) {
      pollfd p{pty.slave, POLLIN, 0};
      poll(&p, 1, 10);
    }
  }
};

// Reporting is on only while the waiting screen polls: a reset alone leaves it off.
TEST_F(TerminalMouseTest, theFirstQuerySwitchesReportingOn) {
  mouse.resetDriver();
  session.console().bell();
  EXPECT_EQ(readUntil(pty.master, "\a").find(MouseOn), std::string::npos);
  mouse.pressInfo(0);
  session.console().bell();
  EXPECT_NE(readUntil(pty.master, "\a").find(MouseOn), std::string::npos);
}

TEST_F(TerminalMouseTest, pressesHeldButtonsAndPlaces) {
  mouse.resetDriver();
  // The ranges fit 80 by 25 cells of 8 units: 79 * 8 = 632 and 24 * 8 = 192. A report for column
  // 3, row 2 gives x = 2 * 8 = 16 and y = 8, and one for column 100, row 40 is clamped to 632 and
  // 192.
  mouse.setHorizontalRange(0, 632);
  mouse.setVerticalRange(0, 192);
  mouse.pressInfo(0);  // reporting on, nothing held yet
  // A click and a right press beyond the far corner in one burst, then a key to know all came.
  // Each query takes the reports up to the next press, so the click is seen held once.
  terminalSends("\x1b[<0;3;2M\x1b[<0;3;2m\x1b[<2;100;40Mk");
  // Held buttons are bits, 1 for left and 2 for right, whereas a query names them 0 and 1. The
  // place is that of the last press of the button asked for, so the second step still gives 16, 8
  // after the right press. Asking takes the count, so the last step finds 0 with the place
  // unchanged.
  struct Step {
    const char* name;
    int button;
    MousePressInfo expected;
  };
  // clang-format off
  const Step steps[] = {
      {"left press seen held",       0, {1, 1, 16, 8}},
      {"left up, right down",        0, {2, 0, 16, 8}},
      {"right held, clamped",        1, {2, 1, 632, 192}},
      {"right count taken",          1, {2, 0, 632, 192}},
  };
  // clang-format on
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const MousePressInfo info = mouse.pressInfo(s.button);
    EXPECT_EQ(info.buttonsHeld, s.expected.buttonsHeld);
    EXPECT_EQ(info.pressCount, s.expected.pressCount);
    EXPECT_EQ(info.x, s.expected.x);
    EXPECT_EQ(info.y, s.expected.y);
  }
  // The key typed behind the reports has not been swallowed by the mouse queries.
  EXPECT_EQ(session.console().nextKeyCode(), 'k');
}

TEST_F(TerminalMouseTest, resetForgetsEarlierPresses) {
  mouse.resetDriver();
  terminalSends("\x1b[<0;3;2Mk");
  mouse.resetDriver();
  const MousePressInfo info = mouse.pressInfo(0);
  EXPECT_EQ(info.buttonsHeld, 0);
  EXPECT_EQ(info.pressCount, 0);
}

// A child process takes the terminal and is ended by a signal.
TEST(TerminalSignals, endingSignalsGiveTheTerminalBackAndExitWith128PlusSignal) {
  // kept: the rows of a report that stays (0: the window is cleared, as after the configuration).
  struct Case {
    const char* name;
    int signal;
    int kept;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, 0},   {"SIGTERM", SIGTERM, 12}, {"SIGHUP", SIGHUP, 13},
      {"SIGQUIT", SIGQUIT, 0}, {"SIGPIPE", SIGPIPE, 12}, {"SIGINT on a report", SIGINT, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(c.signal, SIG_DFL);  // an ignored signal would stay ignored
      TerminalSession session(pty.slave, pty.slave, {"xterm"});
      session.mouse().resetDriver();
      writeAt(session.console(), 1, 2, "report");
      session.console().rowsKeptAtEnd = [kept = c.kept](const TextScreen&) { return kept; };
      session.console().present();
      raise(c.signal);
      _exit(0);  // not reached when the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    EXPECT_TRUE(sameModes(pty.modes(), pty.original));
    const std::string sent = readUntil(pty.master, GiveBack);
    TextScreen shown;  // the child's screen
    for (int i = 0; i < 6; ++i) shown.at(1 + i, 2) = Cell{std::uint8_t("report"[i]), 0x0E};
    const std::string ending = endOfRunBytes(shown, c.kept, {}) + GiveBack;
    ASSERT_GE(sent.size(), ending.size());
    EXPECT_EQ(sent.substr(sent.size() - ending.size()), ending);
  }
}

// Without a terminal, a session whose handlers wait for its first wait holds the signals until
// then: one that ends the program is taken in order at the end (the last screen still written),
// one the caller ignores stays ignored, and once the session waits the handlers take what was
// held, as they take any signal.
TEST(TerminalSignals, signalsHeldUntilTheFirstWaitAreTakenInOrder) {
  struct Case {
    const char* name;
    int signal;
    bool ignored;     // by the caller, before the session
    bool waits;       // the session waits (for a key) after the signal
    int code;         // the exit code the child ends with
    bool screenKept;  // the last screen reached the output
    int second = 0;   // another ending signal held with it
  };
  const Case cases[] = {
      {"SIGTERM held to the end", SIGTERM, false, false, 128 + SIGTERM, true},
      {"SIGHUP ignored", SIGHUP, true, false, 0, true},
      {"SIGINT taken at the first wait", SIGINT, false, true, 128 + SIGINT, false},
      {"SIGHUP with SIGTERM: one end", SIGHUP, false, false, 128 + SIGTERM, true, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe in, out;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL);
      TerminalOptions options{"xterm"};
      options.handlersAtFirstWait = true;
      TerminalSession session(in.readEnd, out.writeEnd, options);
      writeText(session.console(), "KAVO");
      raise(c.signal);  // held: nothing happens yet
      if (c.second) raise(c.second);
      if (c.waits) session.console().keyWaiting();  // not in order: ends the program here
      const int code = session.takeEndingSignalCode();
      session.finish();
      _exit(code);
    }
    out.closeWrite();
    const std::string shown = readAll(out.readEnd);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_EQ(shown == "KAVO\n", c.screenKept) << shown;
  }
}

TEST(TerminalSignals, aReaderGoneAwayCannotLeaveTheKeyboardRaw) {
  Pty pty;
  Pipe out;
  // Closed before the fork, so neither process holds a reader and the child's write meets a broken
  // pipe.
  close(out.readEnd);
  out.readEnd = -1;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    TerminalSession session(pty.slave, out.writeEnd, {"xterm"});
    writeText(session.console(), "KAVO");
    session.finish();  // the plain screen meets a closed pipe
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Either ending will do, killed by the signal or exit status 141; what counts is that the
  // keyboard modes are restored.
  const bool endedBySigpipe = (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) ||
                              (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGPIPE);
  EXPECT_TRUE(endedBySigpipe) << "status " << status;
  EXPECT_TRUE(sameModes(pty.modes(), pty.original));
}

TEST(TerminalSignals, aCrashGivesTheTerminalBackAndStillCrashes) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGABRT, SIG_DFL);
    // The crash is wanted here, so no core file should be left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    TerminalSession session(pty.slave, pty.slave, {"xterm"});
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Unlike the ending signals, a crash must reach the parent as a death by the signal itself and
  // not as an exit status.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(sameModes(pty.modes(), pty.original));
}

// Waits up to 5 s for the child to stop (true) or, with stopped false, to exit with status 0.
bool childReaches(pid_t child, bool stopped) {
  for (int tries = 0; tries < 500; ++tries) {
    int status = 0;
    // WUNTRACED makes waitpid() report a stop as well as an end. The first change seen decides, so
    // a child that exits when a stop is awaited gives false.
    const pid_t got = waitpid(child, &status, WNOHANG | WUNTRACED);
    if (got == child)
      return stopped ? WIFSTOPPED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The byte that comes on fd within 5 s, or 0.
char nextByte(int fd) {
  // The waiting is done by poll(), as the socket does not block. Silence, an error and a closed
  // other end all come out as 0.
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  if (poll(&p, 1, 5000) == 1 && read(fd, &byte, 1) != 1) byte = 0;
  return byte;
}

// A suspend on the alternate screen once wrote the end of the run and the give-back bytes there
// before it left it: a wrapper stopped by the same Ctrl+Z let its shell write meanwhile, and the
// shell's "Stopped" line went to the alternate screen. The user's screen now comes back first.
TEST(TerminalSignals, aSuspendLeavesTheAlternateScreenBeforeItWritesAnythingElse) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    signal(SIGTSTP, SIG_DFL);  // an ignored signal would stay ignored
    TerminalSession session(pty.slave, pty.slave, {"xterm"});
    Console& con = session.console();
    con.ownScreen = true;
    writeAt(con, 1, 2, "menu");
    con.present();
    raise(SIGTSTP);  // returns after SIGCONT
    session.finish();
    _exit(0);
  }
  const bool stopped = childReaches(child, true);
  EXPECT_TRUE(stopped) << "the suspend did not stop the program";
  const std::string sent = readUntil(pty.master, GiveBack);
  const std::size_t frame = sent.find("menu"), left = sent.find("\x1b[?1049l", frame);
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was not left";
  EXPECT_LT(left, sent.find(GiveBack, frame)) << "given back on the alternate screen";
  EXPECT_EQ(sent.find("\x1b[2J", frame), std::string::npos) << "a clear before the screen is left";
  if (stopped) {
    kill(child, SIGCONT);
    EXPECT_TRUE(childReaches(child, false));
  } else {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

// A child process, in a process group of its own so that a suspend stops it alone, suspends
// itself; the test is the listener on the other end of the socket.
TEST(TerminalSignals, aSuspendAndItsResumeAreToldToTheListener) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "the listener answers" : "the listener does not answer");
    Pty pty;
    int sockets[2];
    // Neither end blocks; the check that nothing is told while stopped needs this, as its read
    // must return -1 at once.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setpgid(0, 0);
      signal(SIGTSTP, SIG_DFL);  // an ignored signal would stay ignored
      TerminalSession session(pty.slave, pty.slave, {"xterm"});
      session.console().reportSuspendsTo(sockets[1]);
      raise(SIGTSTP);  // returns after SIGCONT
      session.finish();
      _exit(0);
    }
    // Leaves the child as the sole holder of that end, so its death is seen here as the end of the
    // data.
    close(sockets[1]);
    // The notice has to come before the stop, and the stop must follow whether or not the listener
    // answers.
    EXPECT_EQ(nextByte(sockets[0]), SuspendNotice);
    if (answered) {
      ASSERT_EQ(write(sockets[0], "A", 1), 1);
    }
    const bool stopped = childReaches(child, true);
    EXPECT_TRUE(stopped) << "the suspend did not stop the program";
    if (stopped) {
      char early = 0;
      EXPECT_EQ(read(sockets[0], &early, 1), -1) << "nothing is told while stopped";
      kill(child, SIGCONT);
      EXPECT_EQ(nextByte(sockets[0]), ResumeNotice);
      // Exit status 0 shows that the child went on after raise() and ran through finish().
      EXPECT_TRUE(childReaches(child, false));
    } else {
      // SIGKILL works on a stopped process too, so a failed run leaves no child behind.
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    close(sockets[0]);
  }
}

}  // namespace
}  // namespace kavo
