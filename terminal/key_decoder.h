// The key decoder: turns the bytes a terminal sends into DOS key codes and mouse reports.
// Characters, typed in the terminal's character set, give their CP437 code (one that CP437 lacks
// gives its transliteration, or KeyCode::Untranslatable), extended keys 0 then their PC scan
// code. It knows the key sequences of xterm, VT220, rxvt, the Linux console and tmux/screen,
// xterm's modifier parameters and its mouse reports (modes 1000 and 1006). A lone Esc is told
// from the start of a sequence by EscTimeoutMs without more bytes. It is pure: the caller feeds
// the bytes and the time they arrived, and asks again when msUntilTimeout runs out; it reads no
// descriptor and no clock. Any byte string is accepted: what it cannot make sense of is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/charset.h"

namespace kavo {

inline constexpr int EscTimeoutMs = 50;

// One press or release of a mouse button, in text cells as the terminal reports them.
struct MouseReport {
  int buttonBit;  // 1 left, 2 right, 4 middle (the DOS driver's bits); 7 for an X10 release,
                  // which does not say which button went up
  bool pressed;
  int column;  // 1-based cells
  int row;
  bool operator==(const MouseReport&) const = default;
};

struct DecodedInput {
  std::vector<int> codes;  // a character gives its code; an extended key gives 0 then its scan code
  std::vector<MouseReport> mouse;
};

struct KeyDecoder {
  Charset charset = Charset::Utf8;  // of the typed bytes
  bool lineFeedIsEnter = true;      // from a pipe; a terminal sends CR for Enter, LF for Ctrl+J
  std::string pending;              // the start of a sequence or a UTF-8 character, a few bytes
  std::int64_t lastByteMs = 0;      // when the last pending byte arrived
  bool discarding = false;  // inside an over-long sequence: its bytes are dropped up to its end
};

// Feeds bytes that arrived at nowMs; complete keys and mouse reports are appended to out.
void decodeBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs, DecodedInput& out);
// Resolves what is pending once EscTimeoutMs has passed without more bytes (a lone Esc is 27).
void decodeTimeout(KeyDecoder& d, std::int64_t nowMs, DecodedInput& out);
// Milliseconds until pending bytes must be resolved, or -1 when nothing is pending.
int msUntilTimeout(const KeyDecoder& d, std::int64_t nowMs);

}  // namespace kavo
