#pragma once
// The numbers that cross the text index's boundary, each of its own kind so that a row cannot be
// given where a byte offset is meant: offsets and numbers are places, counts are distances
// between them. A place plus a count is a place, two places of a kind differ by a count, and
// nothing mixes kinds or takes a bare integer without saying so.
#include <compare>
#include <cstdint>

namespace textfile {

template <typename Kind>
struct Count {
  std::uint64_t value = 0;
  constexpr Count() = default;
  constexpr explicit Count(std::uint64_t v) : value(v) {}
  constexpr auto operator<=>(const Count&) const = default;
  constexpr Count operator+(Count other) const { return Count(value + other.value); }
  constexpr Count operator-(Count other) const { return Count(value - other.value); }
  constexpr Count& operator+=(Count other) { value += other.value; return *this; }
};

template <typename Kind>
struct Place {
  std::uint64_t value = 0;
  constexpr Place() = default;
  constexpr explicit Place(std::uint64_t v) : value(v) {}
  constexpr auto operator<=>(const Place&) const = default;
  constexpr Place operator+(Count<Kind> n) const { return Place(value + n.value); }
  constexpr Place operator-(Count<Kind> n) const { return Place(value - n.value); }
  constexpr Count<Kind> operator-(Place other) const { return Count<Kind>(value - other.value); }
  constexpr Place& operator+=(Count<Kind> n) { value += n.value; return *this; }
};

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
