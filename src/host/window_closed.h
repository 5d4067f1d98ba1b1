#pragma once

namespace trelk {

// Thrown by a windowed host when its window is closed. It unwinds the program
// from wherever it is, without its exit steps, and the run ends at once with
// kExitCode; nothing is saved on the way (the program's files are only ever
// replaced whole, so a run cut short leaves the old ones).
struct WindowClosed {
  static constexpr int kExitCode = 255;
};

}  // namespace trelk
