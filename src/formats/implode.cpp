#include "formats/implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "bank/packed_codes.h"

namespace trelk::bank {
namespace {

constexpr std::size_t kBlock = 65536;      // positions weighed together by one parse
constexpr unsigned kTreeLength = 128;      // bytes the trees compare
constexpr unsigned kEveryLength = 16;      // longer copies are weighed at the last length of each cost
constexpr unsigned kNiceLength = 96;       // no copy starts inside a match this long
constexpr unsigned kTextNiceLength = 24;   // the same on text, whose long repeats the chains find
constexpr unsigned kMaxTreeSteps = 128;    // nodes visited per position: flat pictures make deep trees
constexpr std::size_t kTreeRing = 8192;    // > largest window, so no live node is overwritten
constexpr std::size_t kPrefetchAhead = 8;  // positions: the next tables' entries are fetched early

// Each match found is longer than the one before, from 2 bytes on.
constexpr std::size_t kMostMatches = std::max<std::size_t>(kMaxTreeSteps + 1, kImplodeMaxCopy);

static_assert(kImplodeMaxCopy <= kMaxCopy);
static_assert(kImplodeMaxInput < 0xFFFFFFFF);  // positions are 32-bit, with one value for "none"
static_assert(kTreeRing > kMaxWindow && std::has_single_bit(kTreeRing));

struct LengthField {
  std::uint8_t symbol = 0;
  std::uint8_t cost = 0;   // flag + length code + extra bits
  std::uint16_t last = 0;  // the longest length of the same cost
};

constexpr std::array<LengthField, kMaxCopy + 1> MakeLengthFields() {
  std::array<LengthField, kMaxCopy + 1> fields{};
  for (unsigned length = kMinCopy; length <= kMaxCopy; ++length) {
    const unsigned symbol = LengthSymbol(length);
    fields[length] = {static_cast<std::uint8_t>(symbol),
                      static_cast<std::uint8_t>(1 + kLengthCodes[symbol].length + kLengthExtraBits[symbol]), 0};
  }
  for (unsigned length = kMaxCopy, last = kMaxCopy; length >= kMinCopy; --length) {
    if (length < kMaxCopy && fields[length].cost != fields[length + 1].cost) last = length;
    fields[length].last = static_cast<std::uint16_t>(last);
  }
  return fields;
}

constexpr auto kLengthFields = MakeLengthFields();

// Each length's cost and length as they stand in a parse step (see Encoder::Step).
constexpr std::array<std::uint64_t, kMaxCopy + 1> MakeLengthSteps() {
  std::array<std::uint64_t, kMaxCopy + 1> steps{};
  for (unsigned length = kMinCopy; length <= kMaxCopy; ++length) {
    steps[length] = (std::uint64_t{kLengthFields[length].cost} << 32) | (length << 16);
  }
  return steps;
}

constexpr auto kLengthSteps = MakeLengthSteps();

// The parse leaves out copies from a position the next one reaches as cheaply: that holds
// only while a copy a byte shorter never costs more, from length 3 up.
constexpr bool LengthCostsGrow() {
  for (unsigned length = 4; length <= kMaxCopy; ++length) {
    if (kLengthFields[length - 1].cost > kLengthFields[length].cost) return false;
  }
  return true;
}
static_assert(LengthCostsGrow());

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Put(std::uint32_t value, unsigned count) {
    acc_ |= std::uint64_t{value} << bits_;
    bits_ += count;
    while (bits_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Put(PrefixCode code) { Put(code.bits, code.length); }

  // The last byte is padded with zero bits.
  void Finish() {
    if (bits_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

struct Match {
  unsigned length = 0;
  unsigned distance = 0;
};

// How the finder keeps earlier positions of three or more bytes. Trees find deep matches in
// few steps, whatever the data; text repeats long strings everywhere, which makes each step
// of a tree compare far, while a chain adds a position with two stores and finds the same
// copies in a few steps once the search inside long copies is left out.
enum class Search : std::uint8_t { kTrees, kChains };

// The nearest earlier position with the same two bytes (all a length-2 copy can use), and
// earlier positions either in chains, newest first, one per hash of three and one per hash of
// four bytes, or in binary trees, one per hash of three bytes: ordered by the bytes
// (compared up to kTreeLength), with newer positions nearer the root. Walking from
// the root towards the current position meets, for every length, the nearest position
// that matches that far, because the newest string sharing a prefix sits on that path.
// While walking, the bytes known to agree (the shorter agreement of the nearest smaller and
// larger strings seen) are not compared again. Near the input's end strings are cut short
// and the order no longer holds, so there every comparison starts from the first byte.
class MatchFinder {
 public:
  // The tables grow with the input up to their full size, so that a small input sets up
  // little: about twice as many slots as the input has bytes; chains, which never look
  // farther back than the window, about as many as the window has.
  MatchFinder(std::span<const std::uint8_t> input, std::size_t window, Search search)
      : input_(input),
        window_(window),
        search_(search),
        hash_bits_(search == Search::kChains ? ChainTableBits(std::min(input.size(), window))
                                             : TableBits(input.size())),
        ring_mask_(std::min(kTreeRing, std::size_t{1} << hash_bits_) - 1),
        pairs_(std::size_t{1} << hash_bits_, kNone),
        roots_(std::size_t{1} << hash_bits_, kNone),
        children_(2 * (ring_mask_ + 1), kNone),
        quads_(search == Search::kChains ? std::size_t{1} << hash_bits_ : 0, kNone) {
    pair_links_.fill(kNone);
    last_run_.fill(kNone);
  }

  // Adds `pos` to its tree or chains, or notes it in its run. With `found`, also writes
  // there, nearest first, every match longer than all nearer ones (up to kImplodeMaxCopy
  // bytes) and returns how many.
  std::size_t Insert(std::uint32_t pos, Match* found) {
    const std::size_t left = input_.size() - pos;
    if (left < kMinCopy) return 0;
    const std::uint8_t* here = input_.data() + pos;
    const std::uint32_t pair_slot = PairSlot(here);
    const std::uint32_t newest_in_slot = pairs_[pair_slot];
    pairs_[pair_slot] = pos;
    pair_links_[pos % kPairRing] = newest_in_slot;
    std::size_t count = 0;
    unsigned best = 1;
    const std::uint32_t same_pair = found != nullptr ? NearestPair(pos, here, newest_in_slot) : kNone;
    if (same_pair != kNone) {
      best = 2;  // a longer match with it is in the tree or the runs too
      found[count++] = {best, pos - same_pair};
    }
    if (left < 3) return count;
    if (InRun(pos, here, left)) return found != nullptr ? RunMatches(pos, found, count, best) : count;
    if (found != nullptr && pos + 3 == run_end_ && pos > run_start_) {  // the run's rest, from a position kept out
      found[count++] = {3, 1};
      best = 3;
    }
    if (search_ == Search::kChains) return InsertInChains(pos, found, count, best);  // its tables stay in cache
    if (left >= 3 + kPrefetchAhead) {
      const std::uint8_t* ahead = here + kPrefetchAhead;
      __builtin_prefetch(&roots_[TreeHash(ahead)]);
      __builtin_prefetch(&pairs_[PairSlot(ahead)]);
    }
    return InsertInTree(pos, found, count, best);
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  static constexpr unsigned kMostChainSteps = 32;  // candidates of four bytes looked at
  static constexpr unsigned kMostTripleSteps = 8;  // candidates looked at for a copy of three
  static constexpr unsigned kEnoughLength = 64;    // a chain's search ends at a match this long

  std::size_t InsertInTree(std::uint32_t pos, Match* found, std::size_t count, unsigned best) {
    const std::size_t left = input_.size() - pos;
    const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(kTreeLength, left));
    const std::uint8_t* here = input_.data() + pos;
    const std::uint32_t hash = TreeHash(here);
    std::uint32_t candidate = roots_[hash];
    roots_[hash] = pos;
    std::uint32_t* below = &children_[2 * (pos & ring_mask_)];      // slot for the next smaller string
    std::uint32_t* above = &children_[2 * (pos & ring_mask_) + 1];  // slot for the next larger one
    const bool trusted = limit == kTreeLength;                      // every string in the tree was compared as far
    unsigned below_length = 0;  // bytes that every string left on the smaller side shares with ours
    unsigned above_length = 0;
    for (unsigned step = 0;; ++step) {
      if (candidate == kNone || pos - candidate > window_ || step == kMaxTreeSteps) {
        *below = kNone;
        *above = kNone;
        break;
      }
      std::uint32_t* pair = &children_[2 * (candidate & ring_mask_)];
      const std::uint8_t* there = input_.data() + candidate;
      const unsigned known = trusted ? std::min(below_length, above_length) : 0;
      const unsigned length = MatchLength(there, here, known, limit);
      if (found != nullptr) {  // without a branch: which candidates match longer is not predictable
        found[count] = {length, pos - candidate};
        count += length > best;
        best = std::max(best, length);
      }
      if (length == limit) {  // equal as far as the tree looks: `pos` takes its place
        *below = pair[0];
        *above = pair[1];
        break;
      }
      if (there[length] < here[length]) {
        *below = candidate;
        below = &pair[1];
        candidate = *below;
        below_length = length;
      } else {
        *above = candidate;
        above = &pair[0];
        candidate = *above;
        above_length = length;
      }
    }
    if (count > 0 && best == kTreeLength) {
      Match& longest = found[count - 1];
      const unsigned most = static_cast<unsigned>(std::min<std::size_t>(kImplodeMaxCopy, left));
      longest.length = MatchLength(here - longest.distance, here, kTreeLength, most);
    }
    return count;
  }

  // In each ring slot the chains keep two links: to the position before of the same three
  // bytes' hash, and of the same four bytes' hash. The nearest copy of three bytes comes from
  // the first; every longer one from the second, nearest first, so that each match kept is
  // longer than all nearer ones.
  std::size_t InsertInChains(std::uint32_t pos, Match* found, std::size_t count, unsigned best) {
    const std::size_t left = input_.size() - pos;
    const std::uint8_t* here = input_.data() + pos;
    std::uint32_t* links = &children_[2 * (pos & ring_mask_)];
    std::uint32_t& triple_head = roots_[TreeHash(here)];
    std::uint32_t triple = std::exchange(triple_head, pos);
    links[0] = triple;
    std::uint32_t quad = kNone;
    if (left >= 4) {
      quad = std::exchange(quads_[QuadHash(here)], pos);
      links[1] = quad;
    }
    if (found == nullptr) return count;
    if (best < 3) {
      for (unsigned step = 0; triple != kNone && pos - triple <= window_ && step < kMostTripleSteps; ++step) {
        if (MatchLength(input_.data() + triple, here, 0, 3) == 3) {
          found[count++] = {3, pos - triple};
          best = 3;
          break;
        }
        triple = children_[2 * (triple & ring_mask_)];
      }
    }
    const unsigned most = static_cast<unsigned>(std::min<std::size_t>(kImplodeMaxCopy, left));
    const unsigned enough = std::min(most, kEnoughLength);
    for (unsigned step = 0; quad != kNone && pos - quad <= window_ && step < kMostChainSteps && best < enough; ++step) {
      const std::uint8_t* there = input_.data() + quad;
      const unsigned at = std::max(best, 3u) - 3;  // a longer match agrees in the four bytes up to `best`
      if (Load32(there + at) == Load32(here + at)) {
        const unsigned length = MatchLength(there, here, 0, most);
        if (length > best) {
          found[count++] = {length, pos - quad};
          best = length;
        }
      }
      quad = children_[2 * (quad & ring_mask_) + 1];
    }
    return count;
  }

  static std::uint32_t Load32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
  }
  static constexpr std::size_t kPairRing = 512;  // > the reach of a length-2 copy
  static_assert(kPairRing > kMaxLength2Distance);
  static constexpr unsigned kLeastSource = 3;        // a run this long is looked at for copies
  static constexpr unsigned kLeastRun = 4;           // positions this far from a run's end stay out of the trees
  static constexpr std::size_t kMostRunsBack = 256;  // runs of the same byte looked at

  // The runs within a window fit in the ring: each is kLeastSource bytes or more.
  static constexpr std::size_t kRunRing = 2048;
  static_assert(kRunRing > kMaxWindow / kLeastSource + 2 && std::has_single_bit(kRunRing));

  // A run of one byte, kLeastSource or more long, that ends at `end`; runs are numbered
  // from the input's start.
  struct Run {
    std::uint32_t number;
    std::uint32_t end;
    std::uint32_t length;
    std::uint32_t previous;  // the run of the same byte before it, or kNone
  };
  // An earlier run of the current run's byte, and how far the bytes after both runs agree.
  struct RunSource {
    std::uint32_t end;
    std::uint32_t length;
    std::uint32_t after;
  };

  // True when `pos` starts kLeastRun or more equal bytes. Such a position stays out of the
  // trees: every match of 4 bytes or more from it starts with those bytes, so its source is
  // in a run of the same byte too, and is found from the runs (a tree of them grows deep,
  // as on a flat picture). Notes each run as its first position comes by.
  bool InRun(std::uint32_t pos, const std::uint8_t* here, std::size_t left) {
    if (pos < run_end_) return pos + kLeastRun <= run_end_;
    if (here[1] != here[0] || here[2] != here[0]) return false;
    const unsigned length = 1 + MatchLength(here, here + 1, kLeastSource - 1, static_cast<unsigned>(left - 1));
    run_start_ = pos;
    run_end_ = pos + length;
    const Run run{run_count_, run_end_, length, last_run_[here[0]]};
    if (runs_.size() < kRunRing) {
      runs_.push_back(run);
    } else {
      runs_[run_count_ % kRunRing] = run;
    }
    last_run_[here[0]] = run_count_++;
    sources_.clear();
    sources_ready_ = false;
    return length >= kLeastRun;
  }

  // The matches from a position in the current run, `k` bytes before its end: one byte
  // back, the rest of the run; from an earlier run of at least k bytes whose end is in
  // reach, k and as many as agree after both runs; from any other, as much of it as is in
  // reach, up to k.
  std::size_t RunMatches(std::uint32_t pos, Match* found, std::size_t count, unsigned best) {
    if (!sources_ready_) FindRunSources(pos);
    const unsigned k = run_end_ - pos;
    const unsigned most = static_cast<unsigned>(std::min<std::size_t>(kImplodeMaxCopy, input_.size() - pos));
    if (pos > run_start_) {
      found[count++] = {std::min(k, most), 1};
      best = std::min(k, most);
    }
    for (const RunSource& source : sources_) {
      const std::size_t back = pos - source.end;  // to the byte after that run
      if (best >= most || back >= window_) break;
      unsigned length = 0;
      unsigned distance = 0;
      if (source.length >= k && run_end_ - source.end <= window_) {
        length = std::min(k + source.after, most);
        distance = run_end_ - source.end;
      } else {
        length = static_cast<unsigned>(std::min<std::size_t>({source.length, k, most, window_ - back}));
        distance = static_cast<unsigned>(back + length);
      }
      if (length > best) {
        found[count++] = {length, distance};
        best = length;
      }
    }
    return count;
  }

  // The run of that number while the ring still holds it.
  const Run* Numbered(std::uint32_t number) const {
    if (number == kNone) return nullptr;
    const Run& run = runs_[number % kRunRing];
    return run.number == number ? &run : nullptr;
  }

  // The earlier runs of the current run's byte in reach from `pos`, nearest first, but for
  // those that a nearer one matches as long before and after.
  void FindRunSources(std::uint32_t pos) {
    sources_ready_ = true;
    const std::uint8_t* after = input_.data() + run_end_;
    const unsigned most = static_cast<unsigned>(std::min<std::size_t>(kImplodeMaxCopy, input_.size() - run_end_));
    const Run* run = Numbered(runs_[(run_count_ - 1) % kRunRing].previous);
    for (std::size_t looked = 0; run != nullptr && looked < kMostRunsBack; run = Numbered(run->previous), ++looked) {
      if (pos - run->end >= window_) break;  // no byte of it in reach
      const RunSource source{run->end, run->length, MatchLength(input_.data() + run->end, after, 0, most)};
      const bool covered = std::ranges::any_of(sources_, [&](const RunSource& nearer) {
        return nearer.length >= source.length && nearer.after >= source.after;
      });
      if (!covered) sources_.push_back(source);
    }
  }
  static constexpr unsigned kMostHashBits = 16;
  static constexpr unsigned kLeastHashBits = 8;

  static unsigned TableBits(std::size_t size) {
    const unsigned bits = static_cast<unsigned>(std::bit_width(size)) + 1;
    return std::clamp(bits, kLeastHashBits, kMostHashBits);
  }
  // As many slots as positions in reach, and a ring that still holds all of them.
  static unsigned ChainTableBits(std::size_t reach) {
    const unsigned bits = static_cast<unsigned>(std::bit_width(reach));
    return std::clamp(bits, kLeastHashBits, kMostHashBits);
  }

  static unsigned PairKey(const std::uint8_t* at) { return at[0] | (unsigned{at[1]} << 8); }

  // The nearest earlier position of the same pair within a length-2 copy's reach. Below
  // full size pairs share the slots of their table, so the positions of a slot are chained.
  std::uint32_t NearestPair(std::uint32_t pos, const std::uint8_t* here, std::uint32_t candidate) const {
    while (candidate != kNone && pos - candidate <= kMaxLength2Distance) {
      if (PairKey(input_.data() + candidate) == PairKey(here)) return candidate;
      candidate = pair_links_[candidate % kPairRing];
    }
    return kNone;
  }
  // At full size every pair has a slot of its own.
  std::uint32_t PairSlot(const std::uint8_t* at) const {
    const unsigned key = PairKey(at);
    return hash_bits_ == kMostHashBits ? key : (key * 2654435761u) >> (32 - hash_bits_);
  }
  std::uint32_t QuadHash(const std::uint8_t* at) const { return (Load32(at) * 2654435761u) >> (32 - hash_bits_); }
  std::uint32_t TreeHash(const std::uint8_t* at) const {
    return ((PairKey(at) | (std::uint32_t{at[2]} << 16)) * 2654435761u) >> (32 - hash_bits_);
  }

  // Length of the match, knowing that its first `known` bytes agree; never past `limit`.
  static unsigned MatchLength(const std::uint8_t* a, const std::uint8_t* b, unsigned known, unsigned limit) {
    unsigned length = known;
    while (length + 8 <= limit) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + length, 8);
      std::memcpy(&y, b + length, 8);
      if (x != y) return length + static_cast<unsigned>(std::countr_zero(x ^ y)) / 8;
      length += 8;
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
  }

  std::span<const std::uint8_t> input_;
  std::size_t window_;
  Search search_;
  unsigned hash_bits_;
  std::size_t ring_mask_;                            // the ring holds every position of an input smaller than it
  std::vector<std::uint32_t> pairs_;                 // newest position of each slot of two-byte values
  std::array<std::uint32_t, kPairRing> pair_links_;  // the slot's position before each one
  std::vector<std::uint32_t> roots_;     // root of each hash's tree, or head of its chain: its newest position
  std::vector<std::uint32_t> children_;  // smaller and larger child of each position in the ring, or its two links
  std::vector<std::uint32_t> quads_;     // head of each chain of four bytes' hash
  std::vector<Run> runs_;                // the latest runs, by number in a ring
  std::uint32_t run_count_ = 0;
  std::array<std::uint32_t, 256> last_run_;  // the latest run of each byte
  std::uint32_t run_start_ = 0;              // the latest run
  std::uint32_t run_end_ = 0;
  std::vector<RunSource> sources_;  // of the latest run, found at its first search
  bool sources_ready_ = false;
};

// Text has next to no control characters and many spaces and line ends; binary data has
// control characters (zeros above all), and a picture's colours rarely sit where a space
// is, however many of them are printable.
bool LooksLikeText(std::span<const std::uint8_t> input) {
  std::array<std::size_t, 256> counts{};
  for (const std::uint8_t byte : input) ++counts[byte];
  std::size_t control = counts[0x7F];
  for (unsigned byte = 0; byte < 0x20; ++byte) control += counts[byte];
  const std::size_t blank = counts[' '] + counts['\t'] + counts['\n'] + counts['\r'] + counts['\f'];
  control -= blank - counts[' '];
  return control <= input.size() / 64 && blank >= input.size() / 16;
}

class Encoder {
 public:
  Encoder(std::span<const std::uint8_t> input, const ImplodeOptions& options, std::vector<std::uint8_t>& out)
      : input_(input),
        ascii_(options.mode == LiteralMode::kAscii),
        dictionary_bits_(static_cast<unsigned>(options.dictionary)),
        search_(LooksLikeText(input) ? Search::kChains : Search::kTrees),
        nice_length_(search_ == Search::kChains ? kTextNiceLength : kNiceLength),
        finder_(input, std::size_t{64} << dictionary_bits_, search_),
        writer_(out) {}

  void Run() {
    writer_.Put(ascii_ ? kAsciiLiterals : kBinaryLiterals, 8);
    writer_.Put(dictionary_bits_, 8);
    for (std::size_t start = 0; start < input_.size(); start += kBlock) {
      ParseBlock(start, std::min(input_.size(), start + kBlock));
      EmitBlock(start);
    }
    writer_.Put(1, 1);  // end code: a copy of length 519
    writer_.Put(kLengthCodes[15]);
    writer_.Put(kEndLength - kLengthBase[15], kLengthExtraBits[15]);
    writer_.Finish();
  }

 private:
  // Best way found to reach a position: bits from the block's start in the top half, the
  // token that ends there below (length 1 = literal, else a copy and its distance), so that
  // the smaller value is the better one.
  using Step = std::uint64_t;
  static constexpr Step kUnreached = ~Step{0};

  static Step MakeStep(std::uint32_t cost, unsigned length, unsigned distance) {
    return (Step{cost} << 32) | (length << 16) | distance;
  }
  static std::uint32_t StepCost(Step step) { return static_cast<std::uint32_t>(step >> 32); }
  static unsigned StepLength(Step step) { return (step >> 16) & 0xFFFF; }
  static unsigned StepDistance(Step step) { return step & 0xFFFF; }

  unsigned LiteralCost(std::uint8_t byte) const { return ascii_ ? 1u + kLiteralCodes[byte].length : 9u; }

  unsigned LowBits(unsigned length) const { return length == 2 ? kLength2LowBits : dictionary_bits_; }

  unsigned DistanceCost(unsigned length, unsigned distance) const {
    const unsigned low_bits = LowBits(length);
    return kDistanceCodes[(distance - 1) >> low_bits].length + low_bits;
  }

  void Relax(std::size_t at, std::uint32_t cost, unsigned length, unsigned distance) {
    steps_[at] = std::min(steps_[at], MakeStep(cost, length, distance));
  }

  // Shortest path in bits from `start` to `end`: every position has a literal edge and
  // one edge per reachable length, each at the nearest distance that gives it (the
  // distance code never gets shorter farther back); past kEveryLength only the longest
  // length of each cost, since a long copy that ends a little short is reached as well
  // from the next position. A position reached no more cheaply than the next one, or
  // inside a copy of the nice length or more, has its literal edge only. Copies stop at the
  // block's end.
  void ParseBlock(std::size_t start, std::size_t end) {
    const std::size_t size = end - start;
    steps_.assign(size + 1, kUnreached);
    steps_[0] = MakeStep(0, 0, 0);
    std::size_t skip_until = start;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t pos = start + i;
      const std::uint32_t here = StepCost(steps_[i]);
      Relax(i + 1, here + LiteralCost(input_[pos]), 1, 0);
      // Where the next position is reached as cheaply, every copy from here of length 4 or
      // more has one from there, a byte shorter, at no more cost (the length costs grow
      // with the length from 3, and the distance stays), so the search is left out.
      if (pos < skip_until || StepCost(steps_[i + 1]) <= here) {
        finder_.Insert(static_cast<std::uint32_t>(pos), nullptr);
        continue;
      }
      const std::size_t count = ClampMatches(finder_.Insert(static_cast<std::uint32_t>(pos), found_.data()), end - pos);
      if (count == 0) continue;
      const Match longest = found_[count - 1];
      if (longest.length >= nice_length_) skip_until = pos + longest.length;
      if (found_[0].distance <= kMaxLength2Distance) {
        Relax(i + 2, here + kLengthFields[2].cost + DistanceCost(2, found_[0].distance), 2, found_[0].distance);
      }
      Step* const from = steps_.data() + i;
      unsigned length = 3;
      for (std::size_t m = 0; m < count; ++m) {
        const Match match = found_[m];
        const Step base = MakeStep(here + DistanceCost(3, match.distance), 0, match.distance);
        for (const unsigned every = std::min(match.length, kEveryLength); length <= every; ++length) {
          from[length] = std::min(from[length], base + kLengthSteps[length]);
        }
        for (; length <= match.length; ++length) {
          length = std::min<unsigned>(kLengthFields[length].last, match.length);
          from[length] = std::min(from[length], base + kLengthSteps[length]);
        }
      }
    }
  }

  // Copies stop at the block's end; keeps the matches up to the first that reaches it.
  std::size_t ClampMatches(std::size_t count, std::size_t room) {
    if (room > kImplodeMaxCopy) return count;
    for (std::size_t m = 0; m < count; ++m) {
      if (found_[m].length >= room) {
        found_[m].length = static_cast<unsigned>(room);
        return room >= kMinCopy ? m + 1 : 0;
      }
    }
    return count;
  }

  void EmitBlock(std::size_t start) {
    path_.clear();
    for (std::size_t at = steps_.size() - 1; at > 0; at -= StepLength(steps_[at])) path_.push_back(steps_[at]);
    std::size_t pos = start;
    for (auto step = path_.rbegin(); step != path_.rend(); ++step) {
      const unsigned length = StepLength(*step);
      if (length == 1) {
        EmitLiteral(input_[pos]);
      } else {
        EmitCopy(length, StepDistance(*step));
      }
      pos += length;
    }
  }

  void EmitLiteral(std::uint8_t byte) {
    writer_.Put(0, 1);
    if (ascii_) {
      writer_.Put(kLiteralCodes[byte]);
    } else {
      writer_.Put(byte, 8);
    }
  }

  void EmitCopy(unsigned length, unsigned distance) {
    const unsigned symbol = kLengthFields[length].symbol;
    const unsigned low_bits = LowBits(length);
    const unsigned stored = distance - 1;
    writer_.Put(1, 1);
    writer_.Put(kLengthCodes[symbol]);
    writer_.Put(length - kLengthBase[symbol], kLengthExtraBits[symbol]);
    writer_.Put(kDistanceCodes[stored >> low_bits]);
    writer_.Put(stored & ((1u << low_bits) - 1), low_bits);
  }

  std::span<const std::uint8_t> input_;
  bool ascii_;
  unsigned dictionary_bits_;
  Search search_;
  unsigned nice_length_;
  MatchFinder finder_;
  BitWriter writer_;
  std::vector<Step> steps_;
  std::vector<Step> path_;
  std::array<Match, kMostMatches> found_{};
};

}  // namespace

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> input, const ImplodeOptions& options) {
  if (input.size() > kImplodeMaxInput) throw std::length_error("input too large to implode");
  std::vector<std::uint8_t> out;
  out.reserve(input.size() / 2 + 16);
  Encoder(input, options, out).Run();
  return out;
}

}  // namespace trelk::bank
