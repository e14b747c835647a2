/*
 * Connects the hardware tree to the axis dialogs. A dynamic_cast tells a pneumatic axis from a
 * stepper axis, and the matching dialog is run, or built without being shown when only its print
 * text is wanted. The tree gets these functions as pointers in the service table.
 */
#include "axes/axes_install.h"

#include "HAUPTFST/services/prjdienste.h"
#include "axes/achsauswahl.h"
#include "axes/pccvkpachse.h"
#include "axes/pccvkschrittachse.h"
#include "hardware/pdckhardware.h"

namespace
{
int openDialog(PDCcKAchse* axis, GwCore* parent)
{
    if (auto* p = dynamic_cast<PDCcKPAchse*>(axis))
        return AxRunPneumaticDialog(p, parent);
    if (auto* s = dynamic_cast<PDCcKSchrittAchse*>(axis))
        return AxRunStepperDialog(s, parent);
    return 0;
}

// the dialog built, never shown, for its text
GwString parameterText(PDCcKAchse* axis)
{
    GwCore* parent = axis ? axis->Frame() : nullptr;
    GwString text;
    if (auto* p = dynamic_cast<PDCcKPAchse*>(axis))
    {
        auto* dlg = new PCcVKPAchse(p, GwString("DF_PACHSPARAMETER"), parent);
        GwCore* window = dlg->Core();
        if (window)
            text = dlg->BuildParameterText(nullptr);
        // The dialog object goes first and its window after it, through the pointer saved above.
        delete dlg;
        if (window)
            window->destroy();
    }
    else if (auto* s = dynamic_cast<PDCcKSchrittAchse*>(axis))
    {
        auto* dlg = new PCcVKSchrittAchse(s, "DF_SMACHSPARAMETER", parent);
        if (dlg->HasCore())
            text = dlg->BuildParameterText();
        delete dlg;
    }
    return text;
}

int chooseFile(int stepper, GwCore* parent, GwString& file)
{
    return AxRunAxisSelection(stepper, parent, nullptr, file);
}
} // namespace

void AxInstallAxisDialogs()
{
    // The table is read, changed and written back, so its other entries keep their values.
    PPrjDienste d = PPrjGetDienste();
    d.axisDialog = &openDialog;
    d.axisParameterText = &parameterText;
    d.axisChooseFile = &chooseFile;
    PPrjSetDienste(d);
}
