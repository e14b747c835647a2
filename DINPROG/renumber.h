// Renumbering of the N blocks of a DIN program text, with the jump targets that point at them.
#pragma once

#include <string>

// The number after the first N or n outside ";" comments; 0 when there is none.
long DinFirstBlockNumber(const std::string& text);

// Renumbers the blocks from the line numbered `from` through the line numbered `to` (or the end)
// with start, start + step ... Comment and empty lines keep no number and take none; a line
// without a number inside the range gets one. Jumps ("E05", "#T...") to renumbered blocks follow
// them; a jump to a block that no line carries gets " ?" after its target. Every other character
// of a line is kept, comments are not touched, and the text may be of any length.
// 1 done (out holds the new text); -1 no line carries `from` (out untouched); -2 out of memory.
int DinRenumber(const std::string& text, long from, long to, long start, long step, std::string& out);
