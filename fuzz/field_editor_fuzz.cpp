// Arbitrary keys in the field editor: a text field of any width or a number field of any digit
// count, anywhere on the screen, in insert or overwrite mode. A text keeps its width, a number
// stays within its digits, the cursor stays on the screen, and the form is empty afterwards.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/form.h"
#include "devices/memory_devices.h"
#include "terminal/console.h"

namespace {

constexpr int Enter = 13;
constexpr std::size_t MaxTextWidth = 80;

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "field_editor_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavo;
  FuzzedDataProvider input(data, size);
  const bool number = input.ConsumeBool();
  const std::size_t width = input.ConsumeIntegralInRange<std::size_t>(1, MaxTextWidth);
  const int digits = input.ConsumeIntegralInRange<int>(-1, 5);
  const auto value = input.ConsumeIntegral<std::int16_t>();
  const int column = input.ConsumeIntegralInRange<int>(1, ScreenColumns);
  const int row = input.ConsumeIntegralInRange<int>(1, ScreenRows);
  FormState form;
  form.insertMode = input.ConsumeBool();
  const std::string initial = input.ConsumeBytesAsString(width);

  // Key codes as the console gives them: a 0 byte announces an extended key's scan code.
  TestDevices t;
  std::vector<int> codes;
  for (const std::uint8_t b : input.ConsumeRemainingBytes<std::uint8_t>()) codes.push_back(b);
  // The input always ends: an Enter, and another when a trailing 0 takes the first as its scan
  // code. Reading past it would end the run with ProgramEnd, which fails the target.
  codes.push_back(Enter);
  if (codes.size() >= 2 && codes[codes.size() - 2] == 0) codes.push_back(Enter);
  t.console.typeCodes(codes);
  gotoXY(t.console, column, row);

  if (number) {
    const std::int16_t result = inputNumber(t.devices, form, value, digits);
    const int shown = digits < 1 ? 1 : digits > 3 ? 3 : digits;
    int limit = 1;
    for (int i = 0; i < shown; ++i) limit *= 10;
    require(result >= 0 && result < limit, "a number outside its digits");
  } else {
    const std::string padded = initial + std::string(width - initial.size(), ' ');
    require(inputText(t.devices, form, padded).size() == padded.size(),
            "a text that changed its width");
  }
  require(whereX(t.console) >= 1 && whereX(t.console) <= ScreenColumns,
          "cursor column off the screen");
  require(whereY(t.console) >= 1 && whereY(t.console) <= ScreenRows, "cursor row off the screen");
  require(form.fields.empty(), "the form is not empty after the input");
  return 0;
}
