/*
 * Draws the font once, when a TextFont is constructed, by turning stroke strings into rows of
 * bits. The constructor passes each string to draw_glyph, which splits it at the spaces;
 * draw_stroke follows the points of one stroke, and plot sets the pixels. The drawing functions
 * check nothing themselves: they rely on the valid_ functions, which test the whole table at
 * compile time.
 */
#include "host/text_font.h"

#include <string_view>

#include "base/line_walk.h"

namespace trelk {

namespace {

// Each glyph is a list of strokes separated by spaces; a stroke is a run of
// points "xy" (x 0..4 from the left, y 0..7 from the top) joined by straight
// lines, or a single point. Capitals stand on row 6; rows 2..6 hold the small
// letters, row 7 their descenders.
constexpr char kFirstGlyph = ' ';
// The position gives the code: entry i is the glyph of 20h + i, so 'A' (41h) is entry 33, and an
// entry added or dropped shifts all that follow. With fewer than 95 strings the rest of the array
// would be empty, which passes the check and draws blanks.
constexpr std::array<std::string_view, 95> kStrokes{
    "",                                     // space
    "2024 26",                              // !
    "1011 3031",                            // "
    "1115 3135 0242 0444",                  // #
    "4111021333443505 2026",                // $
    "0640 0001 1011 3536 4546",             // %
    "4613112031320405162644",               // &
    "2021",                                 // '
    "30212536",                             // (
    "10212516",                             // )
    "2125 0244 0442",                       // *
    "2125 0343",                            // +
    "252617",                               // ,
    "0343",                                 // -
    "26",                                   // .
    "0640",                                 // /
    "103041453616050110 1432",              // 0
    "112026 1636",                          // 1
    "01103041420646",                       // 2
    "01103041423323 334445361605",          // 3
    "36300444",                             // 4
    "400002324345361605",                   // 5
    "30200205163645443303",                 // 6
    "0040412326",                           // 7
    "103041423313020110 1304051636454433",  // 8
    "43130201103041442616",                 // 9
    "22 25",                                // :
    "22 252617",                            // ;
    "300336",                               // <
    "0242 0444",                            // =
    "104316",                               // >
    "0110304142332324 26",                  // ?
    "4441301001051646 42222444",            // @
    "0602204246 0444",                      // A
    "003041423303 334445360600",            // B
    "4130100105163645",                     // C
    "00304145360600",                       // D
    "40000646 0333",                        // E
    "400006 0333",                          // F
    "41301001051636454323",                 // G
    "0006 4046 0343",                       // H
    "1030 2026 1636",                       // I
    "2040 3035261605",                      // J
    "0006 401346 0313",                     // K
    "000646",                               // L
    "0600224046",                           // M
    "0600 4046 0145",                       // N
    "103041453616050110",                   // O
    "06003041423303",                       // P
    "103041453616050110 2446",              // Q
    "06003041423303 2346",                  // R
    "413010010213334445361605",             // S
    "0040 2026",                            // T
    "000516364540",                         // U
    "0003264340",                           // V
    "0006244640",                           // W
    "00014546 40410506",                    // X
    "0001234140 2326",                      // Y
    "004041050646",                         // Z
    "30101636",                             // [
    "0046",                                 // backslash
    "10303616",                             // ]
    "022042",                               // ^
    "0747",                                 // _
    "1021",                                 // `
    "12324346 4414051646",                  // a
    "00063645433202",                       // b
    "421203051646",                         // c
    "40461605031242",                       // d
    "044443321203051646",                   // e
    "4130201116 0232",                      // f
    "421203041545 42463707",                // g
    "0006 0312324346",                      // h
    "122226 1636 20",                       // i
    "3236271706 30",                        // j
    "0006 421446 0414",                     // k
    "102026 1636",                          // l
    "0602122326 23324346",                  // m
    "0602 0312324346",                      // n
    "123243453616050312",                   // o
    "07023243443505",                       // p
    "47421203041545",                       // q
    "0602 03123243",                        // r
    "4212031434453606",                     // s
    "1015263645 0232",                      // t
    "0205163645 4246",                      // u
    "0204264442",                           // v
    "0206244642",                           // w
    "0246 4206",                            // x
    "02041545 42463707",                    // y
    "02420646",                             // z
    "30212213242536",                       // {
    "2027",                                 // |
    "10212233242516",                       // }
    "0312233443",                           // ~
};

constexpr int kGridWidth = 5;
constexpr int kGridHeight = 8;
// Grid columns 0 to 4 land in cell columns 1 to 5, so column 0 and columns 6 and 7 stay blank and
// keep neighbouring characters apart.
constexpr int kLeftMargin = 1;  // the grid's column 0 in the cell

// An empty stroke fails because draw_stroke reads the first two characters without asking. An odd
// length fails because the last point would have no y, and the digit limits keep plot inside the
// glyph's eight rows.
constexpr bool valid_stroke(std::string_view stroke) {
  if (stroke.empty() || stroke.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < stroke.size(); i += 2) {
    if (stroke[i] < '0' || stroke[i] >= '0' + kGridWidth) return false;
    if (stroke[i + 1] < '0' || stroke[i + 1] >= '0' + kGridHeight) return false;
  }
  return true;
}

// An empty glyph is valid, as the space needs, but a leading or doubled space is not: it yields an
// empty stroke.
constexpr bool valid_glyph(std::string_view glyph) {
  while (!glyph.empty()) {
    const std::size_t end = glyph.find(' ');
    if (!valid_stroke(glyph.substr(0, end))) return false;
    // The last stroke has no space after it, so find gives npos. Adding 1 to that would wrap to 0
    // and start the same text again without end, hence the separate case.
    glyph = end == std::string_view::npos ? std::string_view{} : glyph.substr(end + 1);
  }
  return true;
}

constexpr bool valid_strokes() {
  for (std::string_view glyph : kStrokes) {
    if (!valid_glyph(glyph)) return false;
  }
  return true;
}
// A bad table entry stops the build here, before plot could index outside a glyph at run time.
static_assert(valid_strokes(), "a glyph has a point off the grid or a stroke of an odd length");

using Glyph = std::array<std::uint8_t, TextFont::kHeight>;

void plot(Glyph& glyph, int x, int y) {
  // Bit 7 is the leftmost pixel, so x = 0 sets 40h and x = 4 sets 04h. The bits are or-ed in,
  // which lets strokes cross or share points without erasing each other.
  glyph[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> (x + kLeftMargin));
}

void line(Glyph& glyph, int x0, int y0, int x1, int y1) {
  WalkLine(x0, y0, x1, y1, [&glyph](int x, int y) { plot(glyph, x, y); });
}

// Needs a stroke that valid_stroke accepts. "000646", the L, starts at (0,0), runs down to (0,6)
// and then right to (4,6); each end point is the start of the next line.
void draw_stroke(Glyph& glyph, std::string_view stroke) {
  int x = stroke[0] - '0';
  int y = stroke[1] - '0';
  // Plotted by itself so that a stroke of one point, such as the dot "26" of the exclamation mark,
  // shows although no line follows.
  plot(glyph, x, y);
  for (std::size_t i = 2; i < stroke.size(); i += 2) {
    const int nx = stroke[i] - '0';
    const int ny = stroke[i + 1] - '0';
    line(glyph, x, y, nx, ny);
    x = nx;
    y = ny;
  }
}

// Strokes are not joined to one another. "2125 0343", the plus sign, gives a vertical in column 2
// and a bar across row 3: rows 1, 2, 4 and 5 become 10h and row 3 becomes 7Ch.
Glyph draw_glyph(std::string_view strokes) {
  Glyph glyph{};
  while (!strokes.empty()) {
    const std::size_t end = strokes.find(' ');
    draw_stroke(glyph, strokes.substr(0, end));
    strokes = end == std::string_view::npos ? std::string_view{} : strokes.substr(end + 1);
  }
  return glyph;
}

}  // namespace

TextFont::TextFont() {
  for (std::size_t i = 0; i < kStrokes.size(); ++i) {
    // Fills codes 20h to 7Eh; the others keep the zeros glyphs_ starts with, so row_bits can take
    // any code.
    glyphs_[static_cast<std::size_t>(kFirstGlyph) + i] = draw_glyph(kStrokes[i]);
  }
}

}  // namespace trelk
