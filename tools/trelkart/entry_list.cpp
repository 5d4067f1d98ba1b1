/*
 * Reads and writes the text list that gives the order of a folder's entries. parse_entries cuts
 * each line at its comment, trims it, and makes it either a sized entry without pixels or a file
 * name. format_entries writes the same form, with its notes as comments that parse_entries drops
 * again.
 */
#include "entry_list.h"

#include <charconv>

#include "art_files.h"

namespace trelk::art {

namespace {

constexpr std::string_view kEmpty = "empty";
constexpr std::string_view kBlanks = " \t\r";

std::optional<std::uint16_t> number(std::string_view text) {
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "16a" stops early and 65536 is out of range, and both give
  // nothing.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  // A line of blanks returns here, before the arithmetic below could work with npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view without_comment(std::string_view line) {
  for (std::size_t at = 0; (at = line.find('#', at)) != std::string_view::npos; ++at) {
    // A "#" inside a name stays: "a#1.png # note" is cut at the second one.
    if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
  }
  return line;
}

}  // namespace

std::optional<Size> parse_size(std::string_view text) {
  // Splits at the first "x", so in "16x8x2" the height would be "8x2", which number refuses.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = number(text.substr(0, x));
  const auto h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return Size{*w, *h};
}

std::string format_entries(const std::vector<Entry>& entries, const std::vector<std::string>& notes,
                           std::string_view heading) {
  std::string text(heading);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    std::string line =
        e.file.empty() ? std::string(kEmpty) + " " + std::to_string(e.width) + "x" + std::to_string(e.height) : e.file;
    if (k < notes.size() && !notes[k].empty()) line += "  # " + notes[k];
    text += line + '\n';
  }
  return text;
}

std::vector<Entry> parse_entries(std::string_view text, const std::string& name) {
  std::vector<Entry> entries;
  int line_number = 0;
  for (std::size_t at = 0; at < text.size();) {
    // The last line may lack its newline; the min then ends it at the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = trimmed(without_comment(text.substr(at, end - at)));
    at = end + 1;
    // Counted before blank lines are skipped, so messages give the line's true place in the file.
    ++line_number;
    if (line.empty()) continue;
    // The space belongs to the test, so that "empty.png" remains a file name.
    if (line.substr(0, kEmpty.size() + 1) == std::string(kEmpty) + " ") {
      const auto size = parse_size(trimmed(line.substr(kEmpty.size())));
      // "0x16" passes and "16x16" does not: an entry with pixels needs a PNG. The product is taken
      // in size_t so that it cannot overflow int.
      if (!size || std::size_t{size->width} * size->height != 0) {
        throw Failure(kExitFailed, name + ":" + std::to_string(line_number) +
                                       ": \"empty\" takes WxH with a width or a height of 0, as in \"empty 0x0\"");
      }
      entries.push_back({"", size->width, size->height});
      continue;
    }
    entries.push_back({std::string(line), 0, 0});
  }
  return entries;
}

}  // namespace trelk::art
