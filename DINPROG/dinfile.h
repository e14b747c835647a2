// The program file ".din": a header line, "[PROG]" with the program line, an empty "[VAR]"
// section and "[CODE]" with the program text.
#pragma once

#include <string>

#include "gw/gwstring.h"

// What the reader takes from a program file (and the clipboard form of a program).
struct DinProgramRecord
{
    int format = -1;
    int number = -1;
    GwString title;
    GwString description;
    GwString file;
    GwString code;
    int third = 0;

    void Reset() { *this = DinProgramRecord(); }
};

// 1 read; 0 the file cannot be opened; -1 "[PROG]", "[VAR]" or "[CODE]" missing (rec untouched);
// -2 the program line has fewer than four commas or a format other than 1.
int DinReadProgramHeader(const std::string& path, DinProgramRecord& rec);
// A file without the sections, as programs come from other tools: its whole text becomes the
// code of a DIN program without number, titled by the file's name. 1 read; 0 the file cannot be
// opened, holds bytes that no program text has (NUL) or holds some of the sections (a damaged
// program file).
int DinReadPlainProgram(const std::string& path, DinProgramRecord& rec);
// The same on a text already in memory (LF line ends); path becomes rec.file.
int DinParseProgramText(const std::string& text, const std::string& path, DinProgramRecord& rec);

// The whole file in memory form: header line, sections and the code unchanged. An empty title or
// description is written as one blank.
std::string DinProgramFileText(const std::string& headerLine, int format, int number, int third,
                               const std::string& title, const std::string& description,
                               const std::string& code);
// Writes it (CR LF, through a temporary file); false when the file cannot be written.
bool DinWriteProgramFile(const std::string& path, const std::string& headerLine, int format, int number,
                         int third, const std::string& title, const std::string& description,
                         const std::string& code);

// Whether the program line can hold a title or description: a title must not hold a comma (it
// would spill into the description) or a line end, and neither may hold a section marker. A
// description keeps its commas and line ends: it runs up to "[VAR]".
bool DinTitleFits(const std::string& title);
bool DinDescriptionFits(const std::string& description);

// The code part of a program file's text: everything after "[CODE]" and its line end; false
// when the text has no "[CODE]".
bool DinCodeOfFileText(const std::string& text, std::string& code);

// "prog_%02d.din" and "prg%02d.ob5".
std::string DinProgramFileName(int number);
std::string DinObjectFileName(int number);
