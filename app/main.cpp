#include <cstdio>
#include <string>
#include <vector>

#include "app/entry.h"
#include "devices/cp437.h"
#include "devices/memory_devices.h"
#include "devices/program_end.h"

int main(int argc, char** argv) {
  kavo::TestDevices test;
  test.clock.set(2026, 12, 23);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const int code = kavo::runProgram(test.devices, args);
    for (int row = 1; row <= kavo::ScreenRows; ++row)
      std::puts(kavo::cp437ToUtf8(kavo::rowText(test.console.screen, row)).c_str());
    return code;
  } catch (const kavo::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(e).c_str());
    return e.code;
  }
}
