#pragma once
// Where a JPEG's end marker is, found as libjpeg reads the markers: for the decode on threads,
// which needs the picture's bytes in memory up to that marker and none after it.
#include <cstddef>

namespace picture::detail {

// Walks the bytes that follow a scan's header, as they arrive, to the end marker: the coded data
// up to a marker (past stuffed zeros, fill bytes and restart markers), each marker's segment,
// and stray bytes between markers, which libjpeg skips.
class EndMarkerSearch {
 public:
  enum class Found { NotYet, End, Malformed };

  // Walks on over the first `size` bytes of `data` (the same bytes as before, and more); at
  // Found::End, End() is where the end marker's last byte is followed. NotYet until a marker's
  // segment is whole; Malformed at a segment whose length is impossible.
  Found Walk(const unsigned char* data, std::size_t size);
  std::size_t End() const { return at_; }

 private:
  std::size_t at_ = 0;  // where the walk goes on
  bool coded_ = true;   // within a scan's coded data
};

}  // namespace picture::detail
