// A sprite bank from the bank, loaded into the table, then every sprite drawn
// clipped at the screen's corners, scaled into a zoom buffer, and as text.
#include <cstddef>
#include <cstdint>

#include "graphics_harness.h"

namespace {

constexpr std::uint16_t kBandBytes = 32000;

void draw_all(trelk::Machine& machine, trelk::fuzzing::Units& units) {
  trelk::SpriteUnit& sprites = units.sprites;
  const trelk::FarPtr band = machine.run_time().get_mem(kBandBytes);
  for (const trelk::FarPtr sprite : sprites.SpriteTable) {
    if (sprite.is_null()) continue;
    for (const auto& [x, y] : {std::pair{-5, -5}, {0, 0}, {310, 190}, {-100, 100}, {160, -300}}) {
      sprites.DrawSprite(sprite, trelk::SpriteUnit::kScreen, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         320);
    }
    for (const std::int16_t percent : {1, 50, 98, 100, 250}) {
      sprites.DrawSpriteScaled(sprite, band, 36, 15, 320, 100, percent);
      sprites.DrawSpriteScaled(sprite, band, -20, -7, 320, 100, percent);
    }
  }
  sprites.PutScreenRect(band, 0, 0, 319, 99);
  units.sprite_text.DrawSpriteText(-4, 190, "Az 09. _*#");
  units.sprite_text.NameWidth("AB _*");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run("TOP5.BBK", data, size, [](trelk::Machine& machine, trelk::fuzzing::Units& units) {
    units.sprites.LoadSpriteBank("top5.bbk");
    draw_all(machine, units);
  });
  return 0;
}
