/*
 * Carries out program end, heap requests, argument lookup and text output on top of the heap and
 * the screen. A failed allocation goes through halt, which leaves by exception, so the exit steps
 * run first.
 */
#include "platform/run_time.h"

#include "platform/program_exit.h"

namespace trelk {

RunTime::RunTime(Heap& heap, TextScreen& screen, std::vector<std::string> args, TextSink standard_error)
    : heap_(heap), screen_(screen), args_(std::move(args)), standard_error_(std::move(standard_error)) {
  // Keeps args_[0] present, so that param_count is never negative.
  if (args_.empty()) args_.emplace_back("GAMEOVER.EXE");
}

void RunTime::halt(std::uint8_t code) {
  if (ending_) throw ProgramExit{code};
  ending_ = true;
  while (exit_step_) {
    const ExitStep step = std::move(exit_step_);
    // Cleared before the step runs, so a step that puts back the one it kept makes the loop run
    // that next, and the loop ends when none is set.
    exit_step_ = nullptr;
    step();
  }
  // The screen may be in a picture mode, where console text never shows.
  if (code == kHeapOverflow && standard_error_) standard_error_("Runtime error 203.\n");
  throw ProgramExit{code};
}

void RunTime::restart(FarPtr mark) {
  exit_step_ = nullptr;
  ending_ = false;
  text_attr = TextScreen::kDefaultAttribute;
  heap_.release_to(mark);
}

FarPtr RunTime::get_mem(std::uint32_t size) {
  const auto block = heap_.allocate(size);
  // halt does not return, so block holds a value below.
  if (!block) halt(kHeapOverflow);
  return *block;
}

void RunTime::free_mem(FarPtr block, std::uint32_t size) { heap_.release_block(block, size); }

std::string RunTime::param_str(int i) const {
  if (i < 0 || i >= static_cast<int>(args_.size())) return {};
  return args_[static_cast<std::size_t>(i)];
}

void RunTime::write(std::string_view text) { screen_.put(text, text_attr); }

void RunTime::write_line(std::string_view text) {
  write(text);
  write("\r\n");
}

}  // namespace trelk
