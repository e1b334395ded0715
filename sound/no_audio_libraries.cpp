// The two audio backends of a build without ALSA and AdPlug (KAVO_AUDIO off): neither library
// can be opened, so every alarm rings the terminal bell (sound/system_sound.h). Nothing below
// the two openings is ever reached.
#include <algorithm>

#include "sound/alsa_output.h"
#include "sound/opl_library.h"

namespace kavo {

PcmOpener openAlsaDefaultDevice(int) { return {}; }

OplLibrary::~OplLibrary() = default;
std::unique_ptr<OplLibrary> openOplLibrary() { return nullptr; }

// A chip that the emulator never made: writes go nowhere, samples are 0.
OplChip::OplChip(const OplLibrary& library, int) : library_(library) {}
OplChip::~OplChip() {
  if (chip_) library_.destroy(chip_);
}
void OplChip::writePort(int, std::uint8_t) {}
void OplChip::render(std::int16_t* samples, int count) { std::fill_n(samples, count, 0); }

}  // namespace kavo
