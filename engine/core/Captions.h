#pragma once
// How the program writes the names of its menu entries and of files in a line of its own: the
// title line and the choice line of the window, and the title and credit of a score.
#include <string>
#include <string_view>

#include "platform/text/Sjis.h"

namespace engine {

// The label of a menu entry's caption: "3. 民謡 (陰)" gives "民謡(陰)": the number goes, then
// every blank. Works on CP932 and UTF-8 bytes alike (a blank is never part of a character).
std::string MenuLabel(std::string_view caption);

// A name (CP932) on one line: a line feed, carriage return or tab in it is shown as a mark of
// its own (↓, ←, →).
text::String OnOneLine(std::string_view name);

}  // namespace engine
