// AdPlug's emulator of the YM3812 FM chip, opened with dlopen when the first sound is made so
// that the program's start-up does not link it. Only the chip's plain C entry points are used;
// the chip state stays the emulator's, written to through its two ports and read as samples.
#pragma once

#include <cstdint>
#include <memory>

struct fm_opl_f;  // the emulator's chip state

namespace kavo {

// The emulator's entry points; the library stays open as long as this lives.
struct OplLibrary {
  void* handle = nullptr;
  fm_opl_f* (*create)(int type, int clockHz, int rateHz) = nullptr;
  void (*destroy)(fm_opl_f* chip) = nullptr;
  int (*write)(fm_opl_f* chip, int port, int value) = nullptr;
  void (*update)(fm_opl_f* chip, std::int16_t* samples, int count) = nullptr;

  OplLibrary() = default;
  OplLibrary(const OplLibrary&) = delete;
  OplLibrary& operator=(const OplLibrary&) = delete;
  ~OplLibrary();
};

// Opens the library; null when it or one of its entry points is missing.
std::unique_ptr<OplLibrary> openOplLibrary();

// One emulated YM3812 clocked as on an AdLib card (3579545 Hz), giving samples at rateHz.
class OplChip {
 public:
  // Without a chip (the emulator could not make one) writes go nowhere and samples are 0.
  OplChip(const OplLibrary& library, int rateHz);
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;
  ~OplChip();

  bool valid() const { return chip_ != nullptr; }
  // A byte to the address port (even port) or the data port (odd port).
  void writePort(int port, std::uint8_t value);
  // The next count samples of the chip's output.
  void render(std::int16_t* samples, int count);

 private:
  const OplLibrary& library_;
  fm_opl_f* chip_ = nullptr;
};

}  // namespace kavo
