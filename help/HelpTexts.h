#pragma once
// The four fixed texts of the Help menu, as the browse window shows them.
#include "platform/text/Sjis.h"

namespace help {

// Each function builds its text afresh on every call: the lines joined by CR LF, in CP932.
// About and Uninstall end without a line break after the last line; Usage and History end
// with CR LF.

// About the program: version box, credit, terms of distribution, home page, support (22 lines).
text::String AboutText();
// How to use the program: what it does, the option menus, the buttons (95 lines).
text::String UsageText();
// How to uninstall: delete the folder; no system files are touched (8 lines, the last a blank).
text::String UninstallText();
// Version history from 1.0 to 1.3 (19 lines).
text::String HistoryText();

}  // namespace help
