#include "engine/core/MusicXmlNotation.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace engine::score {
namespace {

// Smallest written value: a 1024th note.
constexpr std::int32_t ShortestDisplay = WholeDisplay / 1024;
constexpr std::int32_t QuarterDisplay = WholeDisplay / 4;

bool IsPowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// A sound's share of one stretch of time, and whether the sound goes on before or after it.
struct Piece {
  std::int32_t Start;
  std::int32_t Length;
  std::int32_t Key;
  bool FromBefore;
  bool ToAfter;
};

// The pieces of `pieces` that lie in [from, from + length), cut at both ends.
std::vector<Piece> Clip(const std::vector<Piece>& pieces, std::int32_t from, std::int32_t length) {
  std::vector<Piece> out;
  const std::int32_t to = from + length;
  for (const Piece& p : pieces) {
    const std::int32_t start = std::max(p.Start, from), end = std::min(p.Start + p.Length, to);
    if (start >= end) continue;
    out.push_back({start, end - start, p.Key, p.FromBefore || start > p.Start,
                   p.ToAfter || end < p.Start + p.Length});
  }
  return out;
}

// Writes one piece as the binary note values of its written length `display`, longest first;
// a written value sounds `normal` / `actual` of itself (1 / 1 outside a tuplet).
void WritePiece(const Piece& p, std::int32_t display, std::int32_t actual, std::int32_t normal,
                std::vector<WrittenNote>& out) {
  const std::size_t first = out.size();
  while (display > 0) {
    std::int32_t value = WholeDisplay;
    while (value > display) value /= 2;
    if (value < ShortestDisplay) throw std::logic_error("score: a note value shorter than a 1024th");
    WrittenNote n;
    n.Key = p.Key;
    n.Display = value;
    std::int32_t written = value;
    if (value % 2 == 0 && value / 2 >= ShortestDisplay && display >= value + value / 2) {
      n.Dotted = true;
      written += value / 2;
    }
    const std::int64_t sounding = static_cast<std::int64_t>(written) * normal;
    if (sounding % (static_cast<std::int64_t>(DisplayPerUnit) * actual) != 0)
      throw std::logic_error("score: a written value that is no whole number of units");
    n.Duration = static_cast<std::int32_t>(sounding / (DisplayPerUnit * actual));
    out.push_back(n);
    display -= written;
  }
  if (p.Key == 0) return;  // rests are never tied
  for (std::size_t i = first; i < out.size(); ++i) {
    out[i].TieStop = i > first || p.FromBefore;
    out[i].TieStart = i + 1 < out.size() || p.ToAfter;
  }
}

// Writes the pieces of the stretch [from, from + length): plainly when every boundary lies on
// a binary division of it; else halved where a boundary falls on its middle; else as one
// tuplet over the whole stretch (three in the time of two, nine in the time of eight, ...).
void WriteStretch(const std::vector<Piece>& pieces, std::int32_t from, std::int32_t length,
                  std::vector<WrittenNote>& out) {
  std::int32_t grid = length;
  for (const Piece& p : pieces) grid = std::gcd(grid, p.Start - from);
  const std::int32_t divisions = length / grid;
  if (IsPowerOfTwo(divisions)) {
    for (const Piece& p : pieces) WritePiece(p, p.Length * DisplayPerUnit, 1, 1, out);
    return;
  }
  const std::int32_t middle = from + length / 2;
  const bool cutAtMiddle = length % 2 == 0 && std::any_of(pieces.begin(), pieces.end(),
                                                          [&](const Piece& p) { return p.Start == middle; });
  if (cutAtMiddle) {
    WriteStretch(Clip(pieces, from, length / 2), from, length / 2, out);
    WriteStretch(Clip(pieces, middle, length / 2), middle, length / 2, out);
    return;
  }
  std::int32_t actual = divisions;
  while (actual % 2 == 0) actual /= 2;
  std::int32_t normal = 1;
  while (normal * 2 < actual) normal *= 2;
  const std::size_t first = out.size();
  for (const Piece& p : pieces) WritePiece(p, p.Length * DisplayPerUnit * actual / normal, actual, normal, out);
  for (std::size_t i = first; i < out.size(); ++i) {
    out[i].TupletActual = actual;
    out[i].TupletNormal = normal;
    out[i].NormalDisplay = length * DisplayPerUnit / normal;
  }
  out[first].TupletStart = true;
  out.back().TupletStop = true;
}

// Number of beams of a written note: one for an eighth, two for a sixteenth, ...; none for a
// rest or a quarter note and longer.
std::size_t BeamCount(const WrittenNote& n) {
  if (n.Key == 0 || n.Display >= QuarterDisplay) return 0;
  std::size_t count = 0;
  for (std::int32_t v = n.Display; v < QuarterDisplay; v *= 2) ++count;
  return std::min(count, MaxBeams);
}

// Beams the notes of one group: each run of two or more beamable notes, level by level.
void BeamGroup(WrittenNote* notes, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    if (BeamCount(notes[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < count && BeamCount(notes[end]) > 0) ++end;
    if (end - i >= 2) {
      for (std::size_t k = i; k < end; ++k) {
        for (std::size_t level = 1; level <= BeamCount(notes[k]); ++level) {
          const bool before = k > i && BeamCount(notes[k - 1]) >= level;
          const bool after = k + 1 < end && BeamCount(notes[k + 1]) >= level;
          Beam& b = notes[k].Beams[level - 1];
          if (before && after) b = Beam::Continue;
          else if (before) b = Beam::End;
          else if (after) b = Beam::Begin;
          else b = k == i ? Beam::ForwardHook : Beam::BackwardHook;
        }
      }
    }
    i = end;
  }
}

}  // namespace

Meter MeterOf(std::int32_t rhythm) {
  switch (rhythm) {
    case 2: return {4, 4, WholeUnits / 2};
    case 4: return {3, 4, WholeUnits / 4};
    case 5: return {2, 4, WholeUnits / 4};
    default: return {4, 4, WholeUnits / 4};
  }
}

std::vector<WrittenBar> WriteBars(const std::vector<Sound>& sounds, std::int32_t bars, const Meter& meter) {
  const std::int32_t barUnits = meter.BarUnits();
  std::vector<Piece> all;
  all.reserve(sounds.size());
  for (const Sound& s : sounds) all.push_back({s.Start, s.Length, s.Key, false, false});

  std::vector<WrittenBar> out(static_cast<std::size_t>(bars));
  std::size_t next = 0;  // the first sound that may reach into the bar
  for (std::int32_t bar = 0; bar < bars; ++bar) {
    const std::int32_t from = bar * barUnits;
    while (next < all.size() && all[next].Start + all[next].Length <= from) ++next;
    std::vector<Piece> inBar;
    for (std::size_t k = next; k < all.size() && all[k].Start < from + barUnits; ++k) inBar.push_back(all[k]);
    inBar = Clip(inBar, from, barUnits);
    // The time after the last sound rests.
    const std::int32_t filled = inBar.empty() ? from : inBar.back().Start + inBar.back().Length;
    if (filled < from + barUnits) inBar.push_back({filled, from + barUnits - filled, 0, false, false});

    WrittenBar& written = out[static_cast<std::size_t>(bar)];
    if (std::all_of(inBar.begin(), inBar.end(), [](const Piece& p) { return p.Key == 0; })) {
      WrittenNote rest;
      rest.Duration = barUnits;
      rest.MeasureRest = true;
      written.push_back(rest);
      continue;
    }
    for (std::int32_t group = from; group < from + barUnits; group += meter.GroupUnits) {
      // Rests next to each other within a group are one rest.
      std::vector<Piece> pieces;
      for (const Piece& p : Clip(inBar, group, meter.GroupUnits)) {
        if (p.Key == 0 && !pieces.empty() && pieces.back().Key == 0) pieces.back().Length += p.Length;
        else pieces.push_back(p);
      }
      const std::size_t first = written.size();
      WriteStretch(pieces, group, meter.GroupUnits, written);
      BeamGroup(written.data() + first, written.size() - first);
    }
  }
  return out;
}

}  // namespace engine::score
