/*
 * Draws three 320 by 200 pictures in palette colours and returns each as a PCX file. Each picture
 * has a namespace with its own colour ranges, a palette() that fills them, and functions that
 * paint one layer. The layers have no depth, so the call order decides what covers what:
 * backgrounds come first, text last. The colour ranges and the ramps in palette() must be changed
 * together, because the drawing code computes indexes straight into them.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "pcx_writer.h"
#include "shared_colours.h"

namespace trelk::demo {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

std::uint8_t colour(int index) { return static_cast<std::uint8_t>(index); }

// Gold from bright to dark over `rows` rows of text.
auto gold_over(int rows) {
  // Over 35 rows, row 0 takes shade 0 and row 34 takes 34 * 14 / 35 = 13, the darkest. The minimum
  // keeps rows beyond that, such as descenders, out of the next colour range.
  return [rows](int row) { return colour(kGold + std::min(kGoldShades - 1, row * kGoldShades / rows)); };
}

// The text with a drop shadow, centred when x is negative.
void shadowed_text(Canvas& canvas, int x, int y, const char* text, int scale, int rows) {
  if (x < 0) x = (kWidth - Canvas::text_width(text, scale)) / 2;
  canvas.text(x + scale / 2 + 1, y + scale / 2 + 1, text, scale, [](int) { return colour(kShadow); });
  canvas.text(x, y, text, scale, gold_over(rows));
}

// A small pseudo-random generator, so that every run draws the same stars.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed) {}
  int roll(int n) {
    // The state wraps at 32 bits. roll() drops the low 8 bits, which repeat soonest in such a
    // generator.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

// Game over: a striped sun setting behind mountains over a glowing grid.
namespace game_over {

// The ranges follow one another without overlap from 1 to 159. Index 0 lies in no ramp and fills
// the gaps in the sun.
constexpr int kSky = 1, kSkyShades = 63;
constexpr int kSun = 64, kSunShades = 32;
constexpr int kFloor = 96, kFloorShades = 32;
constexpr int kGrid = 128, kGridShades = 16;
constexpr int kHills = 144, kHillShades = 16;
constexpr int kHorizon = 120;

DemoPalette palette() {
  DemoPalette p;
  p.ramp(kSky, 32, {3, 0, 10}, {24, 2, 30});
  p.ramp(kSky + 32, kSkyShades - 32, {28, 3, 30}, {63, 22, 22});
  p.ramp(kSun, kSunShades, {63, 63, 24}, {63, 8, 34});
  p.ramp(kFloor, kFloorShades, {3, 0, 8}, {16, 2, 22});
  p.ramp(kGrid, kGridShades, {22, 4, 32}, {63, 24, 63});
  p.ramp(kHills, kHillShades, {18, 3, 26}, {5, 0, 10});
  add_shared_colours(p);
  return p;
}

void sky_and_sun(Canvas& c) {
  for (int y = 0; y < kHorizon; ++y) c.fill_rect(0, y, kWidth, 1, colour(kSky + y * (kSkyShades - 1) / (kHorizon - 1)));
  constexpr int kRadius = 58;
  c.disc(160, 112, kRadius, [](int, int dy) {
    // A gap opens every 7 rows and grows by a row for each 9 rows below 84: one row at 98, two at
    // 105, three at 112. What the disc paints from the horizon down is covered later by
    // floor_grid().
    const int y = 112 + dy;
    // The lower part of the sun is cut into stripes that widen towards the horizon.
    if (y >= kHorizon || (y > 84 && (y - 84) % 7 < (y - 84) / 9)) return colour(0);
    return colour(kSun + (dy + kRadius) * (kSunShades - 1) / (2 * kRadius));
  });
}

void hills(Canvas& c) {
  for (int x = 0; x < kWidth; ++x) {
    // The three waves add up to 16 at most, so the height stays between 0 and 32 and no crest
    // drops below the horizon. Where it truncates to 0 the loop below doesn't run, so its division
    // never meets zero.
    const double h = 16 + 9 * std::sin(x / 21.0) + 5 * std::sin(x / 9.0 + 1.3) + 2 * std::sin(x / 3.7);
    const int top = kHorizon - static_cast<int>(h);
    for (int y = top; y < kHorizon; ++y) c.set(x, y, colour(kHills + (y - top) * (kHillShades - 1) / (kHorizon - top)));
  }
}

void floor_grid(Canvas& c) {
  for (int y = kHorizon; y < kHeight; ++y) {
    c.fill_rect(0, y, kWidth, 1, colour(kFloor + (y - kHorizon) * (kFloorShades - 1) / (kHeight - 1 - kHorizon)));
  }
  for (int k = 1; k <= 12; ++k) {
    const int y = kHorizon + static_cast<int>((kHeight - kHorizon) * std::pow(k / 12.0, 2.2));
    c.fill_rect(0, std::min(y, kHeight - 1), kWidth, 1, colour(kGrid + k * (kGridShades - 1) / 12));
  }
  for (int foot = -640; foot <= 960; foot += 40) {
    // Feet 40 pixels apart meet the horizon 4 pixels apart, which gives the perspective. They
    // start far outside the picture so that the slanting outer lines still cross the visible
    // floor.
    c.line(160 + (foot - 160) / 10, kHorizon, foot, kHeight - 1, colour(kGrid + kGridShades / 2));
  }
}

}  // namespace game_over

// Stars: a nebula, scattered stars and a ringed planet in the corner.
namespace stars {

constexpr int kSpace = 0, kSpaceShades = 64;
constexpr int kStar = 64, kStarShades = 16;
constexpr int kNebula = 80, kNebulaShades = 64;
constexpr int kPlanet = 144, kPlanetShades = 32;
constexpr int kRing = 176, kRingShades = 16;
constexpr int kPlanetX = 270, kPlanetY = 168, kPlanetRadius = 42;

DemoPalette palette() {
  DemoPalette p;
  p.ramp(kSpace, kSpaceShades, {0, 0, 2}, {6, 4, 22});
  p.ramp(kStar, kStarShades, {14, 14, 20}, {63, 63, 63});
  p.ramp(kNebula, 32, {6, 2, 16}, {36, 8, 40});
  p.ramp(kNebula + 32, kNebulaShades - 32, {40, 10, 42}, {63, 44, 52});
  p.ramp(kPlanet, kPlanetShades, {1, 4, 10}, {24, 52, 60});
  p.ramp(kRing, kRingShades, {16, 12, 6}, {60, 52, 34});
  add_shared_colours(p);
  return p;
}

void sky(Canvas& c) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double wave = std::sin(x * 0.021 + 1.7 * std::sin(y * 0.033)) + std::sin(y * 0.027 - x * 0.009 + 0.5) +
                          0.6 * std::sin((x + 2 * y) * 0.041);
      // The reach is 1 at (70, 150) and falls to 0 at a distance of 150 pixels, which gathers the
      // nebula round that point.
      const double reach = 1.0 - std::hypot(x - 70.0, y - 150.0) / 150.0;
      const double glow = (wave + 1.2) / 3.8 * reach;
      const int base = y * 40 / (kHeight - 1);
      // Shades climb from a glow of 0.18 and reach the last one, 63, at about 0.6; the minimum
      // holds anything brighter there.
      c.set(x, y,
            glow > 0.18 ? colour(kNebula + std::min(kNebulaShades - 1, static_cast<int>((glow - 0.18) * 150)))
                        : colour(kSpace + base));
    }
  }
  Dice dice(20240607);
  for (int n = 0; n < 360; ++n) {
    // Separate statements fix the order of the rolls, and with it the star field; as arguments of
    // one call their order would be unspecified.
    const int x = dice.roll(kWidth);
    const int y = dice.roll(kHeight);
    const int shade = dice.roll(kStarShades);
    c.set(x, y, colour(kStar + shade));
    if (shade < kStarShades - 2) continue;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.set(x + dx, y + dy, colour(kStar + 6));
  }
}

// The ring: the half behind the planet first, the half in front after it.
void ring(Canvas& c, bool front) {
  for (int dy = -20; dy <= 20; ++dy) {
    for (int dx = -80; dx <= 80; ++dx) {
      if ((dy >= 0) != front) continue;
      // Dividing dy by 0.24 undoes the tilt, so u is the distance within the flat ring. The outer
      // radius of 76 spans 76 * 0.24, about 18 rows each way, which the loops over 20 rows and 80
      // columns cover.
      const double u = std::hypot(dx, dy / 0.24);
      if (u < 56 || u > 76) continue;
      if (!front && dx * dx + dy * dy <= kPlanetRadius * kPlanetRadius) continue;
      c.set(kPlanetX + dx, kPlanetY + dy, colour(kRing + static_cast<int>(u) % kRingShades));
    }
  }
}

void planet(Canvas& c) {
  ring(c, false);
  c.disc(kPlanetX, kPlanetY, kPlanetRadius, [](int dx, int dy) {
    const double r = kPlanetRadius;
    const double z = std::sqrt(std::max(0.0, r * r - dx * dx - dy * dy)) / r;
    // The light comes from the upper left and the front. At the centre dx and dy are 0 and z is 1,
    // so the light is 0.63 and the shade 19 before the band is taken off.
    const double light = std::clamp(-0.55 * dx / r - 0.55 * dy / r + 0.63 * z, 0.0, 1.0);
    const int band = (static_cast<int>(dy + r) / 7) % 2;  // cloud bands
    return colour(kPlanet + std::clamp(static_cast<int>(light * (kPlanetShades - 1)) - band * 2, 0, kPlanetShades - 1));
  });
  ring(c, true);
}

}  // namespace stars

// The terminal: a monitor with a green screen, a title and the column heads.
namespace terminal {

constexpr int kBezel = 1, kBezelShades = 31;
constexpr int kScreen = 32, kScreenShades = 32;
constexpr int kPhosphor = 64, kPhosphorShades = 16;
constexpr int kLeft = 14, kTop = 10, kRight = 305, kBottom = 189, kCorner = 12;

DemoPalette palette() {
  DemoPalette p;
  p.ramp(kBezel, kBezelShades, {42, 42, 40}, {10, 10, 9});
  p.ramp(kScreen, kScreenShades, {0, 3, 1}, {3, 16, 7});
  p.ramp(kPhosphor, kPhosphorShades, {20, 63, 28}, {2, 22, 6});
  add_shared_colours(p);
  return p;
}

bool inside_screen(int x, int y) {
  // The nearest point of the rectangle left after taking kCorner off each side; a pixel is inside
  // when it lies within 12 of it. (26, 10) is exactly 12 away and inside, while (14, 10) is 12 off
  // both ways and outside.
  const int cx = std::clamp(x, kLeft + kCorner, kRight - kCorner);
  const int cy = std::clamp(y, kTop + kCorner, kBottom - kCorner);
  return x >= kLeft && x <= kRight && y >= kTop && y <= kBottom &&
         (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kCorner * kCorner;
}

void monitor(Canvas& c) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!inside_screen(x, y)) {
        // The bezel: lit from above, with a bright edge round the glass.
        const bool edge = inside_screen(x + 2, y + 2) || inside_screen(x - 2, y - 2);
        // The edge takes the brightest shade, 0. The rest runs from shade 4 at the top to 4 + 199
        // * 26 / 200 = 29 at the bottom, within the 31 there are.
        c.set(x, y, colour(kBezel + (edge ? 0 : 4 + y * (kBezelShades - 5) / kHeight)));
        continue;
      }
      const double dx = (x - 160) / 146.0;
      const double dy = (y - 100) / 90.0;
      // The glass is brightest in the middle, level 31, and falls to 9 at the left and right
      // edges. Near the corners the value turns negative, hence the clamp below.
      int level = static_cast<int>((1.0 - (dx * dx + dy * dy) * 0.7) * (kScreenShades - 1));
      if (y % 2 == 1) level -= 3;  // scan lines
      c.set(x, y, colour(kScreen + std::clamp(level, 0, kScreenShades - 1)));
    }
  }
  c.disc(298, 195, 2, [](int, int) { return colour(kPhosphor); });
}

void headings(Canvas& c) {
  const auto phosphor = [](int shade) { return [shade](int) { return colour(kPhosphor + shade); }; };
  const int title = Canvas::text_width("HALL OF FAME", 2);
  c.text((kWidth - title) / 2, 20, "HALL OF FAME", 2, [](int row) { return colour(kPhosphor + row / 3); });
  c.fill_rect(30, 40, kWidth - 60, 1, colour(kPhosphor + 6));
  c.text(40, 54, "NAME", 1, phosphor(4));
  c.text(160, 54, "SCORE", 1, phosphor(4));
  c.text(260, 54, "LEVEL", 1, phosphor(4));
  const int footer = Canvas::text_width("PRESS SPACE", 1);
  c.text((kWidth - footer) / 2, 172, "PRESS SPACE", 1, phosphor(8));
}

}  // namespace terminal

}  // namespace

std::vector<std::uint8_t> game_over_picture() {
  Canvas c(kWidth, kHeight);
  game_over::sky_and_sun(c);
  game_over::hills(c);
  game_over::floor_grid(c);
  shadowed_text(c, -1, 18, "GAME OVER", 5, 35);
  c.text((kWidth - Canvas::text_width("TRELK", 2)) / 2, 184, "TRELK", 2,
         [](int row) { return colour(kCyan + std::min(kCyanShades - 1, row / 2)); });
  return pcx_file(c, game_over::palette());
}

std::vector<std::uint8_t> stars_picture() {
  Canvas c(kWidth, kHeight);
  stars::sky(c);
  stars::planet(c);
  return pcx_file(c, stars::palette());
}

std::vector<std::uint8_t> terminal_picture() {
  Canvas c(kWidth, kHeight);
  terminal::monitor(c);
  terminal::headings(c);
  return pcx_file(c, terminal::palette());
}

}  // namespace trelk::demo
