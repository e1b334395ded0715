#include "devices/system_sound.h"

#include "devices/console.h"

namespace kavo {
namespace {

// Without audio output: the bell, once per alarm.
class BellSound final : public Sound {
 public:
  explicit BellSound(Console& con) : con_(con) {}
  void beginAlarm() override { con_.bell(); }
  void endAlarm() override {}
  void speakerOn(int) override {}
  void speakerOff() override {}
  void portWrite(int, std::uint8_t) override {}

 private:
  Console& con_;
};

}  // namespace

std::unique_ptr<Sound> makeSystemSound(Console& bellConsole) {
  return std::make_unique<BellSound>(bellConsole);
}

}  // namespace kavo
