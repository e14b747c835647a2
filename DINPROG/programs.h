// Program management's services to the project: the clipboard form of a program, the software
// popup, and the hooks the project calls (installed by DinProgInstallServices, editor.h).
#pragma once

class PDCcKEditor;
class GwVwPopupMenu;
class TEData;

// Puts the program on the clipboard (object kind 3503); 1 when done.
int DinCopyProgramToClipboard(PDCcKEditor* cnpt, int number);
// Takes a program from the clipboard and imports it; 1 when imported.
int DinPasteProgram(PDCcKEditor* cnpt);
int DinCanPasteProgram(PDCcKEditor* cnpt);
// The popup of a program entry (type 3503) or of the software folder (3501).
GwVwPopupMenu* DinSoftwareMenu(PDCcKEditor* cnpt, TEData* entry);
