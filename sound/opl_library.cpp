#include "sound/opl_library.h"

#include <algorithm>
#include <type_traits>

// The emulator's header is C without extern "C" guards; only its declarations are used here,
// to check the entry points' types against the table.
extern "C" {
#include <adplug/fmopl.h>
}

#include "sound/dynamic_library.h"

// The library's soname as the build machine names it (cmake/audio_libraries.cmake); Debian 12's
// in a build that does not say.
#ifndef KAVO_ADPLUG_SONAME
#define KAVO_ADPLUG_SONAME "libadplug-2.3.3.so.0"
#endif

namespace kavo {
namespace {

// The AdLib card's crystal: the YM3812 runs at 3579545 Hz and sounds at clock / 72.
constexpr int AdlibClockHz = 3579545;

static_assert(std::is_same_v<decltype(&OPLCreate), decltype(OplLibrary::create)>);
static_assert(std::is_same_v<decltype(&OPLDestroy), decltype(OplLibrary::destroy)>);
static_assert(std::is_same_v<decltype(&OPLWrite), decltype(OplLibrary::write)>);
static_assert(std::is_same_v<decltype(&YM3812UpdateOne), decltype(OplLibrary::update)>);

}  // namespace

OplLibrary::~OplLibrary() {
  if (handle) dlclose(handle);
}

std::unique_ptr<OplLibrary> openOplLibrary() {
  auto library = std::make_unique<OplLibrary>();
  // The runtime package's name first, then the development link.
  library->handle = openSharedLibrary({KAVO_ADPLUG_SONAME, "libadplug.so"});
  if (!library->handle) return nullptr;
  void* h = library->handle;
  const bool complete =
      bindEntry(h, "OPLCreate", library->create) && bindEntry(h, "OPLDestroy", library->destroy) &&
      bindEntry(h, "OPLWrite", library->write) && bindEntry(h, "YM3812UpdateOne", library->update);
  return complete ? std::move(library) : nullptr;
}

OplChip::OplChip(const OplLibrary& library, int rateHz)
    : library_(library), chip_(library.create(OPL_TYPE_YM3812, AdlibClockHz, rateHz)) {}

OplChip::~OplChip() {
  if (chip_) library_.destroy(chip_);
}

void OplChip::writePort(int port, std::uint8_t value) {
  if (chip_) library_.write(chip_, port & 1, value);
}

void OplChip::render(std::int16_t* samples, int count) {
  if (chip_) {
    library_.update(chip_, samples, count);
  } else {
    std::fill(samples, samples + count, std::int16_t{0});
  }
}

}  // namespace kavo
