#pragma once
// The folder that holds "Bytetune.dat", "Bytetune.mid" and "Bytetune.bmp".
#include <string>

// `programFolder` is the system's path of the program folder, with its trailing "/"; the
// result is a system path with its trailing "/" too. It is the program folder when the
// program may write there, as in a build folder or a per-user install. When it may not (an
// install owned by root, a read-only file system), the user's own $XDG_DATA_HOME/bytetune/
// (~/.local/share/bytetune/ when unset), created here with its parents if missing, private to
// the user. A folder there that is a link, another user's or open to others is refused with one
// standard error report naming it. Any such case, and any other, keeps the program folder, so
// that the errors of its files say what went wrong.
std::string DataFolder(const std::string& programFolder);
