// The kit's number conversions.  Always the C locale, whatever the user's.
//
// Leading blanks (space, tab, line ends) are skipped, an optional sign is
// taken, then digits up to the first character that does not fit; a text
// with no number at all (or a null pointer) gives 0.  Integers that do not fit
// are clamped to the type's range.  GwAtof reads "12.5", ".5", "1e3", "-2.5e-3";
// a comma ends the number ("2,5" gives 2).
#pragma once

long GwAtol(const char* s);
int GwAtoi(const char* s);
// Unsigned: "-1" wraps as strtoul does.
unsigned long GwAtoul(const char* s);
double GwAtof(const char* s);
