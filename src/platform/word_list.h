// Lists of names as text, and the names the user withholds.
//
// The lists come as the driver gives them (GL_EXTENSIONS: spaces), as the
// extension detection keeps them (line feeds) and as the user writes them
// (LUMIVAR_WITHHOLD: commas, blanks allowed around the names). Names are
// case-sensitive and match whole. No GL, no SDL.
#pragma once

namespace platform {

// True when `name` (not empty) is one of the words of `list`, which are
// separated by any of `separators`; blanks around a word do not count.
// Null lists and names hold nothing.
bool listHasWord(const char* list, const char* name, const char* separators);

// The comma-separated extension names (GL or WGL) in LUMIVAR_WITHHOLD,
// which the program treats as missing so that the paths for weaker drivers
// run on this one; null when unset.
const char* withheldNames();

// True when `name` is one of the withheld names.
bool isWithheld(const char* name);

}  // namespace platform
