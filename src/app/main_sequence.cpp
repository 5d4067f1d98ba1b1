#include "app/main_sequence.h"

#include "app/score_argument.h"
#include "gfx/image_blit.h"
#include "platform/bios_data.h"
#include "platform/interrupt_numbers.h"

namespace trelk {

namespace {

constexpr const char* kGameOverPicture = "gover.pcx";
constexpr const char* kStarsPicture = "stars.pcx";
constexpr const char* kTablePicture = "terminal.pcx";
constexpr const char* kSpriteBank = "top5.bbk";
constexpr const char* kFrameSet = "trelk1.jft";
constexpr const char* kMusic = "hiscore.mod";
constexpr const char* kPrompt = "Enter your name";
constexpr std::int16_t kPromptX = 95;
constexpr std::int16_t kPromptY = 180;
constexpr std::uint16_t kNameAreaSaved = 150;  // the last row saved; the redraw puts back one fewer

// The table: row 1 at y = 70, row r of 2..5 at 60 + 17 r.
constexpr std::int16_t kFirstRowY = 70;
constexpr std::int16_t kRowBaseY = 60;
constexpr std::int16_t kRowSpacing = 17;
constexpr std::int16_t kNameX = 40;
constexpr std::int16_t kScoreX = 160;
constexpr std::int16_t kLevelX = 260;
constexpr std::int32_t kScoreDigits = 7;

}  // namespace

MainSequence::MainSequence(Machine& machine, ConfigUnit& config, Graphics graphics, Controls controls, Music music,
                           std::uint16_t& tick_counter)
    : machine_(machine),
      config_(config),
      gfx_(graphics),
      controls_(controls),
      music_(music),
      name_entry_(machine, graphics.sprites, graphics.sprite_text, tick_counter, PlayerName) {}

void MainSequence::apply_cheat() {
  const RunTime& rt = machine_.run_time();
  if (rt.param_str(1) == "CHEAT") config_.settings.Score = ScoreFromArgument(rt.param_str(2));
}

void MainSequence::blank_screen(bool off) {
  Registers regs;
  regs.set_ah(video_function::kAlternateSelect);
  regs.set_al(off ? 1 : 0);
  regs.bx = video_function::kScreenRefresh;
  machine_.int86(kVideoInterrupt, regs);
}

void MainSequence::GameOverFlow() {
  // The game-over screen and the name entry read their keys through the BIOS.
  controls_.keyboard.RestoreKeyboardHandler();
  apply_cheat();
  gfx_.video.ScreenInit();
  blank_screen(true);
  gfx_.pcx.LoadPcx(kGameOverPicture);
  gfx_.sprites.LoadSpriteBank(kSpriteBank);
  gfx_.frames.LoadFrames(kFrameSet);
  start_music();
  blank_screen(false);
  machine_.delay_ms(kGameOverMs);
  FadeMusic = 0;
  if (Qualifies(config_.table, config_.settings.Score)) enter_name_path();
  controls_.keyboard.InstallKeyboardHandler();
  ShowTopFive();
  if (music_.output.SampleRate != 0) stop_music();
  machine_.run_time().halt(kFullTime);
}

void MainSequence::start_music() {
  music_.loader.LoadModule(kMusic, MusicModule, false);
  music_.output.SoundStart();
  music_.player.PlayModule(MusicModule);
}

void MainSequence::stop_music() {
  music_.output.SoundStop();
  music_.player.ReleaseModule();
}

void MainSequence::enter_name_path() {
  RunTime& rt = machine_.run_time();
  blank_screen(true);
  gfx_.pcx.LoadPcx(kStarsPicture);
  blank_screen(false);

  const FarPtr mark = rt.mark();
  const FarPtr background = rt.get_mem(kBandBytes);
  const FarPtr composition = rt.get_mem(kBandBytes);
  zoom_in({kFirstZoomSprite, 0, 99, 134, 15, 0, 39}, background, composition);
  zoom_in({kSecondZoomSprite, 40, 100, 200, 10, 40, 90}, background, composition);
  gfx_.frame_font.DrawFrameText(kPromptX, kPromptY, kPrompt);
  PlayerName.clear();
  save_name_background(background);
  empty_bios_keyboard_buffer();
  name_entry_.EnterName(background);
  gfx_.video.FadeOut(FadeMusic);
  InsertScore(config_.table, config_.settings, PlayerName);
  config_.SaveSettings();
  rt.release(mark);
}

// One bank register serves reads and writes on a Trident card, where the
// prompt's page 1 would be read and every redraw would wipe the stars under
// the name: the area is saved from page 0, the one shown, on every card, and
// the first redraw still goes through the page the prompt left selected.
void MainSequence::save_name_background(FarPtr background) {
  const std::uint8_t prompt_page = gfx_.video.WritePage();
  gfx_.video.SetWritePage(0);
  gfx_.sprites.GetScreenRect(background, 0, NameEntry::kAreaTop, 319, kNameAreaSaved);
  gfx_.video.SetWritePage(prompt_page);
}

// Keys pressed during the game-over picture and the zoom are dropped.
void MainSequence::empty_bios_keyboard_buffer() {
  Memory& memory = machine_.memory();
  memory.write16(bios_data::kKeyboardHead, memory.read16(bios_data::kKeyboardTail));
}

// Unpaced: each pass follows the last at once, as fast as the machine draws.
void MainSequence::zoom_in(const Zoom& zoom, FarPtr background, FarPtr composition) {
  SpriteUnit& sprites = gfx_.sprites;
  sprites.GetScreenRect(background, 0, zoom.saved_top, 319, zoom.saved_bottom);
  for (std::int16_t k = 0; k < kZoomEnd; k += kZoomStep) {
    sprites.CopyBlock(background, composition, kBandBytes);
    sprites.DrawSpriteScaled(sprites.SpriteTable[zoom.sprite], composition, static_cast<std::int16_t>(zoom.base_x - k),
                             zoom.y, kScreenWidth, kBandRows, k);
    sprites.PutScreenRect(composition, 0, zoom.shown_top, 319, zoom.shown_bottom);
  }
}

void MainSequence::draw_table() {
  for (std::size_t r = 0; r < ScoreTable::kRows; ++r) {
    const ScoreEntry& row = config_.table.rows[r];
    if (!RowPasses(row)) continue;
    const auto y = static_cast<std::int16_t>(r == 0 ? kFirstRowY : kRowBaseY + kRowSpacing * (r + 1));
    std::string score;
    std::string major;
    std::string minor;
    FormatNumber(score, row.Score, kScoreDigits);
    FormatNumber(major, row.LevelCode >> 4, 1);
    FormatNumber(minor, row.LevelCode & 0x0F, 1);
    gfx_.sprite_text.DrawSpriteText(kNameX, y, row.name());
    gfx_.sprite_text.DrawSpriteText(kScoreX, y, score);
    gfx_.sprite_text.DrawSpriteText(kLevelX, y, major + "." + minor);
  }
}

void MainSequence::ShowTopFive() {
  RunTime& rt = machine_.run_time();
  const FarPtr mark = rt.mark();
  gfx_.sprites.LoadSpriteBank(kSpriteBank);
  blank_screen(true);
  gfx_.pcx.LoadPcx(kTablePicture);
  draw_table();
  gfx_.video.FadeOut(FadeMusic);
  blank_screen(false);
  gfx_.video.FadeIn(FadeMusic);
  WaitOrQuit(kTableMs);
  FadeMusic = 1;
  gfx_.video.FadeOut(FadeMusic);
  rt.release(mark);
}

void MainSequence::WaitOrQuit(std::uint16_t passes_ms) {
  for (std::uint16_t pass = 0; pass < passes_ms; ++pass) {
    if (quit_asked()) cut_short();
    machine_.delay_ms(1);
  }
}

bool MainSequence::quit_asked() const {
  const auto& state = controls_.input.InputState;
  const auto& keys = controls_.input.KeySnapshot;
  return state[kFire1] != 0 || state[kFire2] != 0 || keys[kEscScan] != 0 || keys[kScan27] != 0 || keys[kSpaceScan] != 0;
}

// Picture and music fade out together; the sound output stops between the
// fade and the end.
void MainSequence::cut_short() {
  FadeMusic = 1;
  gfx_.video.FadeOut(FadeMusic);
  stop_music();
  machine_.run_time().halt(kCutShort);
}

}  // namespace trelk
