// Arbitrary terminal bytes, in any character set, arriving in arbitrary pieces at arbitrary times:
// the key decoder must give only DOS key codes (an extended key's 0 always followed by its scan
// code) and sane mouse reports, keep what it holds small, resolve everything once the Esc timeout
// has passed, and give the same keys whether the bytes come in one piece or in several at the
// same moment.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

constexpr std::size_t MaxPieceBytes = 24;
constexpr int MaxStepMs = 3 * kavo::EscTimeoutMs;

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
    std::abort();
  }
}

void checkOutput(const kavo::DecodedInput& out) {
  for (std::size_t i = 0; i < out.codes.size(); ++i) {
    require(out.codes[i] >= 0 && out.codes[i] <= 255, "a key code outside 0..255");
    if (out.codes[i] == 0) {
      require(i + 1 < out.codes.size(), "an extended key without its scan code");
      ++i;
    }
  }
  for (const kavo::MouseReport& r : out.mouse) {
    require(r.buttonBit == 1 || r.buttonBit == 2 || r.buttonBit == 4 || r.buttonBit == 7,
            "a mouse report with another button");
  }
}

// Everything that is pending, resolved: the decoder must then hold nothing.
void settle(kavo::KeyDecoder& d, kavo::DecodedInput& out) {
  const std::int64_t endMs = d.lastByteMs + kavo::EscTimeoutMs;
  kavo::decodeTimeout(d, endMs, out);
  require(kavo::msUntilTimeout(d, endMs) == -1, "bytes still pending after the timeout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavo;
  FuzzedDataProvider input(data, size);
  // The terminal's character set and where the keys come from, the same for all three decoders.
  KeyDecoder settings;
  settings.charset =
      input.PickValueInArray({Charset::Utf8, Charset::Latin1, Charset::Latin9, Charset::Ascii});
  settings.lineFeedIsEnter = input.ConsumeBool();
  KeyDecoder timed = settings;
  DecodedInput timedOut;
  KeyDecoder whole = settings, pieces = settings;
  DecodedInput wholeOut, piecesOut;
  std::string all;
  std::int64_t nowMs = 1000;
  while (input.remaining_bytes() > 0) {
    nowMs += input.ConsumeIntegralInRange<int>(0, MaxStepMs);
    const std::string piece = input.ConsumeRandomLengthString(MaxPieceBytes);
    decodeBytes(timed, piece, nowMs, timedOut);
    const int waitMs = msUntilTimeout(timed, nowMs);
    require(waitMs >= -1 && waitMs <= EscTimeoutMs, "a wait outside the Esc timeout");
    require(timed.pending.size() <= 4 * MaxPieceBytes, "the decoder holds too many bytes");
    decodeBytes(pieces, piece, 0, piecesOut);
    all += piece;
  }
  settle(timed, timedOut);
  checkOutput(timedOut);

  decodeBytes(whole, all, 0, wholeOut);
  settle(whole, wholeOut);
  settle(pieces, piecesOut);
  require(wholeOut.codes == piecesOut.codes, "pieces at one moment give other keys than one piece");
  require(wholeOut.mouse == piecesOut.mouse, "pieces at one moment give other mouse reports");
  return 0;
}
