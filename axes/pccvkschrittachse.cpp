/*
 * Fills the controls of the stepper axis dialog from a working copy of the axis's parameter set
 * and takes changed fields back into it. ParametersToFields walks the records of the set,
 * FieldsToParameters walks them again and writes those whose controls were changed. The record
 * 0xE4E5 with index 2 and the motor text must agree on the kind of microstep choice, so
 * ShowMicrosteps aligns the two, and the flags refreshAfterUpload and refreshAfterFileLoad tell it
 * which side wins. Two resolution fields, per microstep and per full step, are converted into each
 * other whenever the microstep choice changes.
 */
#include "axes/pccvkschrittachse.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/thread_mgr.h"
#include "axes/achsauswahl.h"
#include "axes/axes_common.h"
#include "axes/axes_transfer.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwconv.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"

using S = PCcVKSchrittAchse;

// The position in this array is the value of the enum Ctl, so both lists must keep the same order.
// The compiler rejects a surplus name, but a forgotten one leaves a null pointer at the end and
// shifts the names behind the gap to wrong controls.
const char* const PCcVKSchrittAchse::kControlNames[kControlCount] = {"TC_PARAMETER",
                                                                     "EB_ACHS_BEZEICHNUNG",
                                                                     "EB_MOTOR",
                                                                     "EB_GETRIEBE",
                                                                     "FB_SCHRITTE_PRO_UMDREHUNG",
                                                                     "FB_ZYLINDERLAENGE",
                                                                     "FB_ZYLINDERDURCHMESSER",
                                                                     "FB_AUFLOESUNG",
                                                                     "CB_MIKROSCHRITT",
                                                                     "FB_AUFLOESUNG_VOLL",
                                                                     "FB_STARTSTOP_FREQUENZ",
                                                                     "FB_PROJEKTNULLPUNKT",
                                                                     "FB_USWE",
                                                                     "FB_OSWE",
                                                                     "FB_REF_POS",
                                                                     "FB_REF_V",
                                                                     "FB_MAX_V",
                                                                     "FB_MAX_A",
                                                                     "FB_REF_MODUS",
                                                                     "CB_POS_KANAL",
                                                                     "FB_POS_GAIN",
                                                                     "FB_POS_OFFSET",
                                                                     "FB_POS_MODE"};

namespace
{
// the records of the set that plain number fields show: number, index (-2 any), field, integer field
struct Plain
{
    long number;
    long index;
    int ctl;
    // Looked at by the fill alone; the way back reads both kinds with GwAtof. It has to match the
    // format of the field, because SetInteger and SetNumber leave a field of another format
    // unchanged.
    bool integer;
};
// Used in both directions, so a row added here is shown and taken back without further code.
// Records that need more than a plain copy (0x1A1B, 0xE4E5 with index 2 and 3, 0x2E2F with index
// 7000 and 7003) have their own branches in both loops, and those branches are tested first.
const Plain kPlain[] = {
    {0x1213, -2, S::FB_ZYLINDERLAENGE, true},
    {0x1415, -2, S::FB_ZYLINDERDURCHMESSER, true},
    {0xE4E5, 0, S::FB_STARTSTOP_FREQUENZ, true},
    {0xE4E5, 1, S::FB_REF_POS, false},
    {0x4849, -2, S::FB_PROJEKTNULLPUNKT, false},
    {0x3A3B, -2, S::FB_USWE, false},
    {0x3C3D, -2, S::FB_OSWE, false},
    {0x4A4B, -2, S::FB_REF_V, false},
    {0x4243, -2, S::FB_MAX_V, false},
    {0x4445, -2, S::FB_MAX_A, false},
    {0x2E2F, 7001, S::FB_POS_GAIN, false},
    {0x2E2F, 7002, S::FB_POS_OFFSET, false},
};

const Plain* plainOf(const QMCParameter* r)
{
    return AxParameterDialog::RowOf(kPlain, r);
}

// Control, lower limit and upper limit, handed to AxParameterDialog. The steps per revolution and
// the acceleration start above zero because ShowClockAndTime divides by them.
const AxParameterDialog::Range kRanges[] = {
    {S::FB_SCHRITTE_PRO_UMDREHUNG, 1, 1e6},
    {S::FB_ZYLINDERLAENGE, 0, 100000},
    {S::FB_ZYLINDERDURCHMESSER, 0, 1000},
    {S::FB_AUFLOESUNG, 0, 1e6},
    {S::FB_AUFLOESUNG_VOLL, 0, 1e6},
    {S::FB_STARTSTOP_FREQUENZ, 0, 1e6},
    {S::FB_REF_V, 0, 1e6},
    {S::FB_MAX_V, 0, 1e6},
    {S::FB_MAX_A, 1e-6, 1e6},
    {S::FB_POS_MODE, 0, 65535},
};

// the dialog's reading of a number: ',' as '.', the leading number, 0 without one
double readNumber(GwCore* c)
{
    if (!c)
        return 0.0;
    std::string t = c->text().str();
    for (char& ch : t)
        if (ch == ',')
            ch = '.';
    return std::atof(t.c_str());
}

GwString fixed5(double v)
{
    return GwString::format("%.5f", v);
}

GwCore* named(GwCore* frame, const char* name)
{
    return frame ? frame->child(name) : nullptr;
}
} // namespace

PCcVKSchrittAchse::PCcVKSchrittAchse(PDCcKSchrittAchse* ax, const char* resourceName, GwCore* parent)
    : PCcVKDialog(ax, resourceName, parent), AxParameterDialog(ax, kControlNames, kRanges, 1), axis(ax)
{
    // Without a window no working copy is made here; AxRunStepperDialog tests for both before it
    // runs the dialog.
    if (!IsValid() || !HasCore())
        return;
    // A deep change of the axis's set is avoided by editing this separate array. An axis without a
    // set, or no axis at all, starts with a newly made one.
    workingCopy = axis && axis->parameterSet ? new ODynQMCParameterPtrArray(*axis->parameterSet)
                                             : new ODynQMCParameterPtrArray(1, 10, 10);
    BindControls();
}

PCcVKSchrittAchse::~PCcVKSchrittAchse()
{
    ForgetJobs();
}

int PCcVKSchrittAchse::BindControls()
{
    SetUpControls({"CN_TRANSFER_2", "CN_TRANSFER_3"});
    return 1;
}

// Answers from text2 of the working copy, not from the motor field. A motor typed into the field
// therefore counts only once FieldsToParameters has stored it.
bool PCcVKSchrittAchse::hzmt() const
{
    return workingCopy && workingCopy->text2.contains("HZMT");
}

// Turns the position in the microstep box into the number of microsteps per full step. Positions 0
// to 5 give 1, 2, 4, 5, 8 and 10, in step with the entries "1/1" to "1/10" that ShowMicrosteps
// adds; doubling fits all but position 3, hence the special case. A negative position, meaning no
// choice, counts as full step.
int PCcVKSchrittAchse::MicrostepFactor(int position)
{
    return position <= 0 ? 1 : position == 3 ? 5 : 2 * position;
}

// ---- numbers ----------------------------------------------------------------------------------------------

void PCcVKSchrittAchse::SetNumber(GwCore* field, double value)
{
    if (!field || !field->is_subclass(GwFMTEDITBUTTON_CLASS) || field->format_type() != GwFMT_FLOAT)
        return;
    char buf[64];
    // The field's own precision sets the decimals: with precision 2 the value 3.14159 becomes
    // "3.14". A text of 32 characters or more is dropped and the field keeps what it had.
    const int n = std::snprintf(buf, sizeof buf, "%1.*f", field->precision(), value);
    if (n >= 0 && n < 32)
        field->set_text(buf);
}

void PCcVKSchrittAchse::SetInteger(GwCore* field, int value)
{
    if (!field || !field->is_subclass(GwFMTEDITBUTTON_CLASS) || field->format_type() != GwFMT_INTEGER)
        return;
    field->set_text(GwString::format("%d", value));
}

// Goes from the microstep resolution to the full-step one, for the fill, where the record holds
// the former. At position 3 a resolution of 0.5 gives 0.5 / 5 = "0.10000". With an HZMT motor both
// fields show the same text, without any factor.
void PCcVKSchrittAchse::ShowFullStepResolution(int position)
{
    if (Ctl(FB_AUFLOESUNG_VOLL) && Ctl(FB_AUFLOESUNG))
    {
        if (hzmt())
            Ctl(FB_AUFLOESUNG_VOLL)->set_text(Ctl(FB_AUFLOESUNG)->text());
        else
            Ctl(FB_AUFLOESUNG_VOLL)
                ->set_text(fixed5(readNumber(Ctl(FB_AUFLOESUNG)) / MicrostepFactor(position)));
    }
    ShowClockAndTime(position);
}

// The opposite direction, for a changed microstep or motor: the full-step resolution stays and the
// other follows. At position 3 a full-step value of 0.1 gives "0.50000", at position 1 "0.20000".
void PCcVKSchrittAchse::ShowMicrostepResolution(int position)
{
    if (Ctl(FB_AUFLOESUNG_VOLL) && Ctl(FB_AUFLOESUNG))
    {
        if (hzmt())
            Ctl(FB_AUFLOESUNG)->set_text(Ctl(FB_AUFLOESUNG_VOLL)->text());
        else
            Ctl(FB_AUFLOESUNG)
                ->set_text(fixed5(readNumber(Ctl(FB_AUFLOESUNG_VOLL)) * MicrostepFactor(position)));
    }
    ShowClockAndTime(position);
}

// Works on the texts in the fields, not on the records, so it also reflects input that has not
// been taken yet. Both resolution methods end here because the clock depends on the resolution and
// the microstep.
void PCcVKSchrittAchse::ShowClockAndTime(int position)
{
    GwCore* f = Core();
    const double r = readNumber(Ctl(FB_AUFLOESUNG));
    GwCore* sField = Ctl(FB_SCHRITTE_PRO_UMDREHUNG);
    const double s = sField ? std::atof(sField->text().c_str()) : 0.0;
    const double v = readNumber(named(f, "FB_MAX_V"));
    const double a = readNumber(named(f, "FB_MAX_A"));
    const int factor = MicrostepFactor(position);
    // no steps per revolution or no acceleration: no number rather than a division by zero
    if (GwCore* l = named(f, "LB_TAKT"))
    {
        // Without HZMT the resolution already contains the factor, and dividing by it cancels that
        // out. With r = 0.5, v = 200, s = 200 and factor 5 this is 0.5 * 200 * 1000 / 200 * 60 / 5
        // = 6000. The 0.01 keeps the cast, which cuts off decimals, from showing 5999 when
        // rounding leaves the result just below 6000.
        const double clock = s != 0.0 ? r * v * 1000.0 / s * 60.0 / factor + 0.01 : NAN;
        // NAN from missing steps fails this test, and a value beyond int must not reach the cast,
        // whose result would be undefined.
        if (std::isfinite(clock) && std::fabs(clock) < INT_MAX)
            l->set_text(GwString::format("%s\n%d %s", PPrjText(426).c_str(), static_cast<int>(clock),
                                         PPrjText(429).c_str()));
        else
            l->set_text(GwString::format("%s\n- %s", PPrjText(426).c_str(), PPrjText(429).c_str()));
    }
    if (GwCore* l = named(f, "LB_ZEIT"))
    {
        // The time to reach full speed: v = 200 and a = 400 show "0.50 s".
        if (a != 0.0 && std::isfinite(v / a))
            l->set_text(GwString::format("%s\n%.2f s", PPrjText(427).c_str(), v / a));
        else
            l->set_text(GwString::format("%s\n- s", PPrjText(427).c_str()));
    }
}

// Brings the record and the motor text into agreement, then rebuilds the microstep box. Bit 0x8000
// marks a motor without HZMT and the lower 15 bits are the position in the box. It may change the
// record, the motor text and the resolution field, so it is more than a display step.
void PCcVKSchrittAchse::ShowMicrosteps(QMCParameter* rec)
{
    if (!rec || !workingCopy)
        return;
    int v = static_cast<int>(rec->AsDouble());
    if (!refreshAfterUpload)
    {
        // Outside an upload the motor text decides: position 3 is stored as 0x8003 without HZMT
        // and as plain 3 with it.
        v = hzmt() ? (v & ~0x8000) : (v | 0x8000);
        rec->SetFromDouble(v);
    }
    else
    {
        // After an upload the record decides and the text gives way. The new text goes into the
        // motor field too, since FieldsToParameters reads text2 back from there.
        if ((v & 0x8000) && hzmt())
            workingCopy->text2.to_lower();
        else if (!(v & 0x8000) && !hzmt())
            workingCopy->text2 = "HZMT-?";
        if (Ctl(EB_MOTOR))
            Ctl(EB_MOTOR)->set_text(workingCopy->text2);
    }
    GwCore* box = Ctl(CB_MIKROSCHRITT);
    if (box)
        box->delete_all_items();
    if (v & 0x8000)
    {
        if (box)
        {
            // The order must match MicrostepFactor, since the position is both stored in the
            // record and used for the factor. PLXA motors drop entries from the end only, so "1/1"
            // and "1/2" keep their positions.
            box->add_item("1/1", -1);
            box->add_item("1/2", -1);
            if (!workingCopy->text2.contains("PLXA"))
                for (const char* e : {"1/4", "1/5", "1/8", "1/10"})
                    box->add_item(e, -1);
        }
        // a file at full step comes in at half step with the same full-step resolution; a file that
        // already holds a microstep keeps it (turning it to "1/2" would change its resolution)
        if (refreshAfterFileLoad && (v & 0x7FFF) == 0)
        {
            // Example: a file with "1/1" and resolution 0.5 becomes "1/2" with 1.00000, and the
            // full-step value stays 1.0 / 2 = 0.5. The doubling reads the field, so the 0x1A1B
            // record has to stand before this one in the set.
            v = 0x8001;
            rec->SetFromDouble(v);
            resolutionDoubled = true;
            if (Ctl(FB_AUFLOESUNG))
                Ctl(FB_AUFLOESUNG)->set_text(fixed5(readNumber(Ctl(FB_AUFLOESUNG)) * 2));
        }
        if (box)
            box->select_item(v & 0x7FFF);
    }
    else if (box)
    {
        box->add_item(PPrjText(422).c_str(), -1);
        box->add_item(PPrjText(423).c_str(), -1);
        box->select_item(v);
    }
    // Select looks the position up by the text of the box when the event brings none, so the text
    // must be that of the chosen entry.
    if (box && box->selected_item() >= 0)
        box->set_text(box->item_text(box->selected_item()).c_str());
    ShowFullStepResolution(v & 0x7FFF);
}

// ---- the set and the fields -------------------------------------------------------------------------------

int PCcVKSchrittAchse::ParametersToFields()
{
    if (!workingCopy || !HasCore())
        return 1;
    TakeTitle();
    workingCopy->description.strip_trailing(" ");
    workingCopy->text2.strip_trailing(" ");
    workingCopy->text3.strip_trailing(" ");
    if (Ctl(EB_ACHS_BEZEICHNUNG))
        Ctl(EB_ACHS_BEZEICHNUNG)->set_text(workingCopy->description);
    if (Ctl(EB_MOTOR))
        Ctl(EB_MOTOR)->set_text(workingCopy->text2);
    if (Ctl(EB_GETRIEBE))
        Ctl(EB_GETRIEBE)->set_text(workingCopy->text3);
    SetInteger(Ctl(FB_SCHRITTE_PRO_UMDREHUNG), workingCopy->value16);
    if (Ctl(EB_ACHS_BEZEICHNUNG))
        Ctl(EB_ACHS_BEZEICHNUNG)->set_focus();
    if (GwCore* box = Ctl(CB_POS_KANAL))
    {
        GwCore* list = G_op_ParaMgr ? G_op_ParaMgr->gwCp_AnalogKanal : nullptr;
        box->delete_all_items();
        // Without fieldbus modules the list ends after four entries, so position 4, which Select
        // treats specially, cannot be chosen.
        for (int i = 0; list && i < list->item_count() && (fieldbusModules || i < 4); ++i)
            box->add_item(list->item_text(i).c_str(), -1);
    }
    for (int i = 0; i < workingCopy->size(); ++i)
    {
        QMCParameter* r = workingCopy->At(i);
        if (!r)
            continue;
        const double v = r->AsDouble();
        if (r->number == 0x1011)
            r->SetFromDouble(1);
        else if (r->number == 0x1A1B)
            SetNumber(Ctl(FB_AUFLOESUNG), v);
        else if (r->number == 0xE4E5 && r->index == 2)
            ShowMicrosteps(r);
        else if (r->number == 0xE4E5 && r->index == 3)
            SetInteger(Ctl(FB_REF_MODUS), static_cast<int>(v));
        else if (r->number == 0x2E2F && r->index == 7000)
        {
            if (GwCore* box = Ctl(CB_POS_KANAL))
            {
                // The record counts channels from 1 and the box from 0: a stored 3 selects entry
                // 2. A value outside the list leaves the selection alone.
                const int e = static_cast<int>(std::trunc(v)) - 1;
                if (e >= 0 && e < box->item_count())
                    box->select_item(e);
                Select(box, nullptr, GwUD());
            }
        }
        else if (r->number == 0x2E2F && r->index == 7003)
            SetInteger(Ctl(FB_POS_MODE), static_cast<int>(v));
        else if (const Plain* p = plainOf(r))
        {
            if (p->integer)
                SetInteger(Ctl(p->ctl), static_cast<int>(std::trunc(v)));
            else
                SetNumber(Ctl(p->ctl), v);
        }
    }
    // Remembered only after the loop, because the fill itself still changes fields through Select
    // and ShowMicrosteps. Earlier values would make the dialog's own changes look like the user's.
    RememberShown();
    shownChannel = AxComboPosition(Ctl(CB_POS_KANAL));
    shownMicrostep = AxComboPosition(Ctl(CB_MIKROSCHRITT));
    takenChannel = takenMicrostep = -2;
    return 1;
}

// Writes back only records whose control changed, so a value that the field shows rounded is not
// replaced by its rounded form. The texts are stored before the loop because hzmt(), asked inside
// it, reads text2.
int PCcVKSchrittAchse::FieldsToParameters()
{
    if (!workingCopy)
        return 0;
    // Asked before the loop, as a different motor may switch HZMT on or off and so changes both
    // the resolution and bit 0x8000.
    const bool motorChanged = touched(EB_MOTOR);
    if (Ctl(EB_ACHS_BEZEICHNUNG))
        workingCopy->description = Ctl(EB_ACHS_BEZEICHNUNG)->text();
    if (Ctl(EB_MOTOR))
        workingCopy->text2 = Ctl(EB_MOTOR)->text();
    if (Ctl(EB_GETRIEBE))
        workingCopy->text3 = Ctl(EB_GETRIEBE)->text();
    if (touched(FB_SCHRITTE_PRO_UMDREHUNG))
        workingCopy->value16 = Ctl(FB_SCHRITTE_PRO_UMDREHUNG)->text().to_int();
    const int micro = AxComboPosition(Ctl(CB_MIKROSCHRITT));
    // Two comparisons are needed because a take can happen more than once. If 1 was shown, 2 was
    // taken and the user goes back to 1, the box equals the shown position again, yet the record
    // still holds 2 and must be rewritten.
    const bool microChanged = micro != shownMicrostep || (takenMicrostep != -2 && micro != takenMicrostep);
    for (int i = 0; i < workingCopy->size(); ++i)
    {
        QMCParameter* r = workingCopy->At(i);
        if (!r)
            continue;
        if (r->number == 0x1A1B)
        {
            // the full-step resolution (or the microstep) changed: the resolution follows it
            if (touched(FB_AUFLOESUNG_VOLL) || microChanged || (motorChanged && !touched(FB_AUFLOESUNG)))
                ShowMicrostepResolution(micro);
            // Comes after the recalculation, so the record receives the recalculated text rather
            // than the one before it.
            if (touched(FB_AUFLOESUNG) && Ctl(FB_AUFLOESUNG))
                r->SetFromDouble(GwAtof(Ctl(FB_AUFLOESUNG)->text().c_str()));
        }
        else if (r->number == 0xE4E5 && r->index == 2)
        {
            // The motor change alone is reason enough to write, since it can flip bit 0x8000 at
            // the same position: 1 is stored as 0x8001 without HZMT and as 1 with it.
            if (microChanged || motorChanged)
                r->SetFromDouble(micro + (hzmt() ? 0 : 0x8000));
        }
        else if (r->number == 0xE4E5 && r->index == 3)
        {
            if (touched(FB_REF_MODUS))
                r->SetFromDouble(GwAtoi(Ctl(FB_REF_MODUS)->text().c_str()));
        }
        else if (r->number == 0x2E2F && r->index == 7000)
        {
            const int pos = AxComboPosition(Ctl(CB_POS_KANAL));
            // The same double comparison as for the microstep; adding 1 returns to the record's
            // counting from 1.
            if (Ctl(CB_POS_KANAL) && (pos != shownChannel || (takenChannel != -2 && pos != takenChannel)))
                r->SetFromDouble(pos + 1);
        }
        else if (r->number == 0x2E2F && r->index == 7003)
        {
            if (touched(FB_POS_MODE))
                r->SetFromDouble(GwAtof(Ctl(FB_POS_MODE)->text().c_str()));
        }
        else if (const Plain* p = plainOf(r))
        {
            if (touched(p->ctl))
                r->SetFromDouble(GwAtof(Ctl(p->ctl)->text().c_str()));
        }
    }
    RememberTaken();
    takenChannel = AxComboPosition(Ctl(CB_POS_KANAL));
    takenMicrostep = micro;
    return 1;
}

// ---- events ---------------------------------------------------------------------------------------------

void PCcVKSchrittAchse::pageShown(GwCore* page)
{
    // Key and Activate compare controls with pageDownload and pageUpload, so the buttons are taken
    // anew whenever a page comes up.
    TakePageButtons(page);
}

int PCcVKSchrittAchse::Show(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if (c->is_subclass(GwTABPAGE_CLASS))
        pageShown(c);
    else if (c->is_subclass(GwTABCONTROL_CLASS))
        pageShown(c->active_page());
    else if (c->is_subclass(GwDIALOGFRAME_CLASS))
    {
        // Undoes PrepareClose; while the flag is set, Activate ignores its events.
        closing = 0;
        if (GwCore* p = named(Core(), "TP_ANALOG"))
            p->set_considered(code3Modules + fieldbusModules > 0 ? 1 : 0);
        ParametersToFields();
        if (Ctl(TC_PARAMETER))
            pageShown(Ctl(TC_PARAMETER)->active_page());
    }
    return 1;
}

// Tab from the last field of a page goes to the page's download button (or OK while that is
// disabled), and Shift+Tab back from it to that field. 0 when the focus was moved here.
int PCcVKSchrittAchse::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || e->key() != GwKEY_TAB || !(e->state() & GwSTATE_PRESSED))
        return 1;
    GwCore* target = nullptr;
    if (!(e->state() & (GwSTATE_SHIFT | GwSTATE_SHIFT_TAB)))
    {
        if (c == Ctl(FB_REF_MODUS) || c == Ctl(FB_ZYLINDERDURCHMESSER))
            target = pageDownload && (pageDownload->state() & 1) ? pageDownload : named(Core(), "PB_OK");
    }
    else if (c == pageDownload && Ctl(TC_PARAMETER))
    {
        // back to the field of this page that leads here; a page without one is the kit's
        GwCore* page = Ctl(TC_PARAMETER)->active_page();
        const GwString name = page ? page->id() : GwString();
        if (name.compare("TP_APPLIKATIONSDATEN") == 0)
            target = Ctl(FB_REF_MODUS);
        else if (name.compare("TP_ACHSDATEN") == 0)
            target = Ctl(FB_ZYLINDERDURCHMESSER);
    }
    if (!target)
        return 1;
    target->set_focus();
    return 0;
}

int PCcVKSchrittAchse::DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Select(c, e, ud);
}

// Serves the channel box and, for any other control, the microstep box. The fill also calls it
// without an event, to set the gain and offset fields for the channel just selected.
int PCcVKSchrittAchse::Select(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c)
        return 1;
    if (c == Ctl(CB_POS_KANAL))
    {
        const int pos = c->selected_item();
        if (pos < 0)
            return 1;
        // Position 4 works with a fixed gain of 10 and offset of 0, so both fields are locked and
        // filled here; the other positions unlock them but keep their contents.
        for (int ctl : {FB_POS_GAIN, FB_POS_OFFSET})
            if (Ctl(ctl))
                pos == 4 ? Ctl(ctl)->disable() : Ctl(ctl)->enable();
        if (pos == 4)
        {
            SetNumber(Ctl(FB_POS_GAIN), 10.0);
            SetNumber(Ctl(FB_POS_OFFSET), 0.0);
        }
        return 1;
    }
    int pos = -1;
    // A selection event carries the new position itself; otherwise the text of the box is looked
    // up in its list.
    if (e && e->reason() == GwCB_SELECT)
        pos = static_cast<int>(e->value());
    else if (Ctl(CB_MIKROSCHRITT))
        pos = Ctl(CB_MIKROSCHRITT)->item_pos(Ctl(CB_MIKROSCHRITT)->text().c_str(), -1);
    ShowMicrostepResolution(pos);
    return 1;
}

int PCcVKSchrittAchse::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (closing || !c)
        return 1;
    if (c == pageDownload || c == pageUpload)
    {
        Transfer(c);
        return 1;
    }
    if (c->id().compare("PB_PTA_LADEN") == 0)
    {
        ChooseFromFile();
        return 1;
    }
    if (Core())
        Core()->set_focus();
    return 1;
}

int PCcVKSchrittAchse::ValueSetKey(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return FileButtonEvent(e, [&] { return Activate(c, e, ud); });
}

int PCcVKSchrittAchse::Help(GwCore* c, GwEvent*, const GwUD&)
{
    if (c)
    {
        GwCore* f = c->frame();
        c->show_help(2, f ? f->help_id().c_str() : "");
    }
    return 1;
}

// Called only once the base dialog has agreed to close, because from here on Activate does nothing
// until the frame is shown again.
void PCcVKSchrittAchse::PrepareClose()
{
    closing = 1;
    Shut();
}

// the motor, the gear and the steps per revolution are the stepper's own
bool PCcVKSchrittAchse::SameSet(const ODynQMCParameterPtrArray& old) const
{
    return AxParameterDialog::SameSet(old) && old.text2.compare(workingCopy->text2) == 0 &&
           old.text3.compare(workingCopy->text3) == 0 && old.value16 == workingCopy->value16;
}

int PCcVKSchrittAchse::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // A refusal leaves the dialog open with the closing flag unset, so the user can correct the
    // input and carry on.
    if (!TakeOk())
        return 1;
    PrepareClose();
    return PCncptVw::Ok(c, e, ud);
}

int PCcVKSchrittAchse::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!MayCancel())
        return 1;
    PrepareClose();
    return PCncptVw::Cancel(c, e, ud);
}

// ---- files ------------------------------------------------------------------------------------------------

void PCcVKSchrittAchse::ShowFile()
{
    // The flag is up only during this fill, so that ShowMicrosteps turns a full step into a half
    // step for files alone. resolutionDoubled is cleared first, as an earlier file may have set
    // it.
    refreshAfterFileLoad = 1;
    resolutionDoubled = false;
    ParametersToFields();
    refreshAfterFileLoad = 0;
    // the resolution shown at "1/2" is what OK takes
    if (resolutionDoubled)
        shownText.erase(FB_AUFLOESUNG);
}

// ---- the print text ---------------------------------------------------------------------------------------

GwString PCcVKSchrittAchse::BuildParameterText()
{
    GwString t;
    if (!workingCopy || !HasCore())
        return t;
    // The print text is built from the controls, which is why they are filled first. Edits that
    // were not taken into the working copy are lost by this and do not appear in the text.
    ParametersToFields();
    GwCore* f = Core();
    auto field = [&](int ctl) { WriteField(t, ctl); };
    auto choice = [&](const char* label, int ctl) { WriteChoice(t, label, ctl, false); };
    // The third value of each line is its page, counted as in the array pages below. The lambdas
    // hold references to local variables and must not outlive this call.
    const std::vector<PrintLine> lines = {
        {0x1213, -2, 0, [&] { field(FB_ZYLINDERLAENGE); }},
        {0x1415, -2, 0, [&] { field(FB_ZYLINDERDURCHMESSER); }},
        {0x1A1B, -2, 1, [&] { field(FB_AUFLOESUNG); }},
        {0xE4E5, 0, 1, [&] { field(FB_STARTSTOP_FREQUENZ); }},
        {0x4849, -2, 1, [&] { field(FB_PROJEKTNULLPUNKT); }},
        {0x3A3B, -2, 1, [&] { field(FB_USWE); }},
        {0x3C3D, -2, 1, [&] { field(FB_OSWE); }},
        {0xE4E5, 1, 1, [&] { field(FB_REF_POS); }},
        {0x4A4B, -2, 1, [&] { field(FB_REF_V); }},
        {0x4243, -2, 1, [&] { field(FB_MAX_V); }},
        {0x4445, -2, 1, [&] { field(FB_MAX_A); }},
        {0xE4E5, 2, 1, [&] { choice("LB_MIKROSCHRITT", CB_MIKROSCHRITT); }},
        {0xE4E5, 3, 1, [&] { field(FB_REF_MODUS); }},
        {-1, 7000, 2,
         [&]
         {
             WriteGroup(t, named(f, "RC_POSITION"), false);
             choice("LB_POS_KANAL", CB_POS_KANAL);
         }},
        {-1, 7001, 2, [&] { field(FB_POS_GAIN); }},
        {-1, 7002, 2, [&] { field(FB_POS_OFFSET); }},
        {-1, 7003, 2, [&] { field(FB_POS_MODE); }},
    };
    const char* pages[] = {"TP_ACHSDATEN", "TP_APPLIKATIONSDATEN", "TP_ANALOG"};
    for (int page = 0; page < 3; ++page)
    {
        WriteHeading(t, pages[page]);
        WritePage(lines, page);
    }
    return t;
}

// ---- transfers --------------------------------------------------------------------------------------------

void PCcVKSchrittAchse::ShowTransferred(bool upload)
{
    // A download leaves the working copy's values as the fields have them, so only an upload needs
    // a refill. The flag makes ShowMicrosteps follow the uploaded record instead of the motor
    // text.
    if (!upload)
        return;
    refreshAfterUpload = 1;
    ParametersToFields();
    refreshAfterUpload = 0;
}

// =========================================================================================================

int AxRunStepperDialog(PDCcKSchrittAchse* axis, GwCore* parent)
{
    // Runs the dialog between the two modal calls and deletes it on both paths. The result 1 says
    // that the dialog ran, not that OK was pressed, and the tree entry is refreshed after a cancel
    // as well.
    auto* dlg = new PCcVKSchrittAchse(axis, "DF_SMACHSPARAMETER", parent);
    if (!dlg->HasCore() || !dlg->WorkingCopy())
    {
        delete dlg;
        return 0;
    }
    PPrjBeginModal();
    dlg->Core()->go();
    PPrjEndModal();
    delete dlg; // takes its kit window with it
    if (axis)
        axis->RefreshTreeEntry();
    return 1;
}
