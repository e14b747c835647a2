// What both axis parameter dialogs and the axis selection share: the controller of an axis, the
// transfer buttons of every page, combo positions, number checks, the parameter-file folder and
// window work handed from the polling worker to the GUI thread.
#pragma once

#include <functional>
#include <initializer_list>

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class PDCcKAchse;
class PDCcKQMC400;

// The controller that holds the axis's strand; the project's controller when the axis hangs nowhere.
PDCcKQMC400* AxControllerOf(PDCcKAchse* axis);
// The first page's PB_UPLOAD and PB_DOWNLOAD copied into each named row of the other pages.
void AxAddPageButtons(GwCore* frame, std::initializer_list<const char*> rows);
// The entry whose text the combo box shows (its selection when the text is none of them); -1 for none.
int AxComboPosition(GwCore* combo);
// A text of the source (UTF-8) as the kit takes texts (Windows-1252).
GwString AxCp1252(const char* utf8);

enum class AxNumberCheck
{
    Ok,
    NoNumber,   // empty, not a number, or a fraction in an integer field
    OutOfRange, // a number outside [min, max]
};
// The field's text as a number of the field's format (integer or floating point; ',' or '.' as the
// decimal mark) within [min, max].
AxNumberCheck AxCheckNumber(GwCore* field, double min, double max);
double AxNumberOf(const GwString& text);
// "MX_I_147" or "MX_I_148" naming the field; the field's page comes to the front and the field
// takes the focus.
void AxReportBadNumber(GwCore* field, AxNumberCheck what, double min, double max, GwCore* parent);

// The folder of the parameter files ("pttool" of the settings).
GwString AxParameterFolder();
// The folder to use while there is no text service (tools, tests).
void AxUseParameterFolder(const GwString& folder);
// The export of a set to a ".PTA" file: a press with Shift and Ctrl held.
bool AxExportGesture(const GwEvent* e);
// The file selector for a ".PTA" file to write; 1 and the path when one was chosen.
int AxChooseSaveFile(GwCore* parent, const GwString& proposed, GwString& path);

// Window work from the polling worker: run on the GUI thread and waited for (at once on it).
void AxOnGui(const std::function<void()>& fn);
// 1 while the tool is online; switches online mode on first for a dialog's window when it is not.
int AxGoOnline(GwCore* window);
