// The default audio device of the tests: an ALSA configuration in force for the life of an
// object, devices that capture the samples into a file or pipe them into a command, and the
// reading of a capture.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavo::test {

// ALSA reads this configuration, written to asound.conf in the directory, and no other, for
// the life of the object.
class AlsaConfiguration {
 public:
  AlsaConfiguration(const TempDir& dir, const std::string& text) {
    if (const char* old = std::getenv(Variable)) previous_ = old;
    writeBytes("asound.conf", text);
    setenv(Variable, (dir.path() + "/asound.conf").c_str(), 1);
  }
  ~AlsaConfiguration() {
    if (previous_) {
      setenv(Variable, previous_->c_str(), 1);
    } else {
      unsetenv(Variable);
    }
  }

 private:
  static constexpr const char* Variable = "ALSA_CONFIG_PATH";
  std::optional<std::string> previous_;
};

// A default device that writes what it is given, raw 16-bit samples, to target (a file, or
// "|command" for a command's standard input), and takes the samples as fast as they come (its
// slave discards them without waiting).
inline std::string fileDeviceConfiguration(const std::string& target) {
  return "pcm.!default {\n"
         "  type file\n"
         "  slave.pcm \"discard\"\n"
         "  file \"" +
         target +
         "\"\n"
         "  format \"raw\"\n"
         "}\n"
         "pcm.discard {\n"
         "  type null\n"
         "}\n";
}

// A default device that writes raw samples to a file.
inline std::string captureConfiguration(const std::string& file) {
  return fileDeviceConfiguration(file);
}

// A default device that writes raw samples into the standard input of a shell command.
inline std::string sinkConfiguration(const std::string& command) {
  return fileDeviceConfiguration("|" + command);
}

// The samples of a capture file of the current directory, 16-bit little-endian.
inline std::vector<std::int16_t> readSamples(const std::string& name) {
  const std::string bytes = readBytes(name);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return samples;
}

}  // namespace kavo::test
