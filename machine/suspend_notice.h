// What a suspend listener reads (Console::reportSuspendsTo) and how long the suspend waits for
// its reply before the program stops: the terminal tells, the sound listens.
#pragma once

namespace kavo {

inline constexpr char SuspendNotice = 'S';
inline constexpr char ResumeNotice = 'C';
inline constexpr int SuspendReplyMs = 50;

}  // namespace kavo
