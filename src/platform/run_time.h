#pragma once
// The run time the program was written against: the heap with its overflow
// stop, the chain of exit steps, program end, the command line and text output
// with a colour attribute.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap.h"
#include "platform/text_screen.h"

namespace trelk {

using ExitStep = std::function<void()>;

class RunTime {
 public:
  static constexpr std::uint8_t kHeapOverflow = 203;

  using TextSink = std::function<void(std::string_view)>;

  // args[0] is the program's path, the rest its arguments. The run time's
  // own error message goes to `standard_error`.
  RunTime(Heap& heap, TextScreen& screen, std::vector<std::string> args, TextSink standard_error = {});

  // The chain of exit steps. A unit keeps the step registered so far, puts its
  // own in its place, and its own step hands on to the kept one when it is done.
  const ExitStep& exit_step() const { return exit_step_; }
  void set_exit_step(ExitStep step) { exit_step_ = std::move(step); }

  // Ends the program: runs the exit chain, then unwinds with ProgramExit. Called
  // again while the chain runs, it ends the program at once with the new code.
  // The heap-overflow stop says "Runtime error 203." on standard error.
  [[noreturn]] void halt(std::uint8_t code);
  bool ending() const { return ending_; }
  // Readies the machine for the next program (the fuzz targets run one input
  // after another on one machine): no exit steps, not ending, the heap back at `mark`.
  void restart(FarPtr mark);

  // A block that the program does not check for: no room ends the program with
  // the heap-overflow error (203).
  FarPtr get_mem(std::uint32_t size);
  void free_mem(FarPtr block, std::uint32_t size);
  FarPtr mark() const { return heap_.mark(); }
  void release(FarPtr mark) { heap_.release_to(mark); }
  std::uint32_t max_avail() const { return heap_.largest_free(); }
  std::uint32_t mem_avail() const { return heap_.total_free(); }
  Heap& heap() { return heap_; }

  int param_count() const { return static_cast<int>(args_.size()) - 1; }
  // "" for an argument that is not there.
  std::string param_str(int i) const;

  std::uint8_t text_attr = TextScreen::kDefaultAttribute;
  void write(std::string_view text);
  void write_line(std::string_view text = {});

 private:
  Heap& heap_;
  TextScreen& screen_;
  std::vector<std::string> args_;
  TextSink standard_error_;
  ExitStep exit_step_;
  bool ending_ = false;
};

}  // namespace trelk
