#pragma once
// Paths as the file system holds them (bytes, usually UTF-8, any length) beside their CP932
// text, which is what the program shows and stores. File access always uses the system's path.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Sjis.h"

namespace text {

struct PathText {
  String text;  // CP932; "?" for each character without a CP932 form and each invalid byte
  bool exact;   // true when no "?" was put in: every character had its CP932 form
};

// The CP932 text of a system path. A character that CP932 lacks (é, emoji, Hangul) becomes
// one "?", as does each byte that is not part of valid UTF-8.
PathText TextOfPath(std::string_view systemPath);

// The system paths that a stored CP932 path may name, the plain conversion first. The seven
// characters on which CP932 and Unicode disagree (～/〜, －/−, ∥/‖, ―/—, ￠/¢, ￡/£, ￢/¬)
// are then tried in their other form, at most `limit` paths in all.
std::vector<std::string> SystemPathCandidates(std::string_view cp932, std::size_t limit = 64);

// The parts of a system path at its last "/": the folder with that "/" (empty when the path
// has none), and the name after it (the whole path when it has none).
std::string FolderOf(std::string_view systemPath);
std::string NameOf(std::string_view systemPath);

}  // namespace text
