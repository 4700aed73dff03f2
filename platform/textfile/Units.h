#pragma once
// The numbers that cross the text index's boundary, each of its own kind so that a row cannot be
// given where a byte offset is meant: offsets and numbers are places, counts are distances
// between them. A place plus a count is a place, two places of a kind differ by a count, and
// nothing mixes kinds or takes a bare integer without saying so.
#include <compare>
#include <cstdint>

namespace textfile {

// Whether a number is a place (an offset, a row's number) or a count (a distance between places).
enum class Sort { Place, Count };

template <typename Kind, Sort sort>
struct Number {
  std::uint64_t value = 0;
  constexpr Number() = default;
  constexpr explicit Number(std::uint64_t v) : value(v) {}
  constexpr auto operator<=>(const Number&) const = default;
};

template <typename Kind>
using Place = Number<Kind, Sort::Place>;
template <typename Kind>
using Count = Number<Kind, Sort::Count>;

template <typename Kind>
constexpr Count<Kind> operator+(Count<Kind> a, Count<Kind> b) { return Count<Kind>(a.value + b.value); }
template <typename Kind>
constexpr Count<Kind> operator-(Count<Kind> a, Count<Kind> b) { return Count<Kind>(a.value - b.value); }
template <typename Kind>
constexpr Place<Kind> operator+(Place<Kind> p, Count<Kind> n) { return Place<Kind>(p.value + n.value); }
template <typename Kind>
constexpr Place<Kind> operator-(Place<Kind> p, Count<Kind> n) { return Place<Kind>(p.value - n.value); }
template <typename Kind>
constexpr Count<Kind> operator-(Place<Kind> a, Place<Kind> b) { return Count<Kind>(a.value - b.value); }
template <typename Kind, Sort sort>
constexpr Number<Kind, sort>& operator+=(Number<Kind, sort>& a, Count<Kind> n) {
  a.value += n.value;
  return a;
}

struct ByteKind;
struct RowKind;
struct LineKind;

// A byte's offset in the text (for a file, in the file), and a number of bytes.
using ByteOffset = Place<ByteKind>;
using ByteCount = Count<ByteKind>;
// A row of the view, from 0 (every line of the text is one row), and a number of rows.
using RowNumber = Place<RowKind>;
using RowCount = Count<RowKind>;
// A line of the text, from 0, and a number of lines or line breaks: what the index counts.
using LineNumber = Place<LineKind>;
using LineCount = Count<LineKind>;

}  // namespace textfile
