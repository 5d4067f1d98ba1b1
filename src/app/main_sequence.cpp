#include "app/main_sequence.h"

#include "app/score_argument.h"

namespace trelk {

MainSequence::MainSequence(Machine& machine, ConfigUnit& config, VideoUnit& video)
    : machine_(machine), config_(config), video_(video) {}

void MainSequence::apply_cheat() {
  const RunTime& rt = machine_.run_time();
  if (rt.param_str(1) == "CHEAT") config_.settings.Score = ScoreFromArgument(rt.param_str(2));
}

void MainSequence::GameOverFlow() {
  apply_cheat();
  video_.ScreenInit();
  machine_.delay_ms(kGameOverMs);
  FadeMusic = 0;
  if (Qualifies(config_.table, config_.settings.Score)) enter_name_path();
  ShowTopFive();
  machine_.run_time().halt(kFullTime);
}

void MainSequence::enter_name_path() {
  PlayerName = kDefaultName;
  InsertScore(config_.table, config_.settings, PlayerName);
  config_.SaveSettings();
}

void MainSequence::ShowTopFive() { WaitOrQuit(kTableMs); }

void MainSequence::WaitOrQuit(std::uint16_t passes_ms) {
  for (std::uint16_t pass = 0; pass < passes_ms; ++pass) machine_.delay_ms(1);
}

}  // namespace trelk
