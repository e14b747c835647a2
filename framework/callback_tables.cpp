// The four callback tables, each registered right after its description file. Rows join a table
// when their window exists.
#include "framework/callbacks.h"

#include <cstring>
#include <deque>
#include <vector>

#include "framework/gwvwdialog.h"
#include "framework/pcncptvw.h"

namespace
{
using GV = GwView;
using DLG = GwVwDialog;
using KD = PCcVKDialog;
using CV = PCncptVw;

const GwFuncDesc kMain[] = {{"interpreter", interpreter},
                            {"GwVwDialog::Ok_CB", Trampoline<DLG, &DLG::Ok>},
                            {"GwVwDialog::Cancel_CB", Trampoline<DLG, &DLG::Cancel>},
                            {"GwVwDialog::Help_CB", Trampoline<DLG, &DLG::Help>},
                            {"GwVwDialog::Activate_CB", Trampoline<DLG, &DLG::Activate>},
                            // shell: main window, about box, load-progress dialog; their views take the
                            // events they name in their default event (resize, logo, expose, buttons) and the
                            // close in Cancel, until the shell adds its own rows (AddCallbackRows)
                            {"KMVTamsio::Show_CB", Trampoline<GV, &GV::Show>},
                            {"KMVTamsio::Hide_CB", Trampoline<CV, &CV::Hide>},
                            {"KMVTamsio::Resize_CB", Trampoline<GV, &GV::DefaultEvent>},
                            {"KMVTamsio::Close_CB", Trampoline<CV, &CV::Cancel>},
                            {"KMVTamsio::Logo_CB", Trampoline<GV, &GV::DefaultEvent>},
                            {"GwVwInfoDlg::Expose_CB", Trampoline<GV, &GV::DefaultEvent>},
                            {"GwVwInfoDlg::Close_CB", Trampoline<GV, &GV::DefaultEvent>},
                            {"GwVwLadenStatusDlg::Show_CB", Trampoline<GV, &GV::Show>},
                            {"GwVwLadenStatusDlg::Activate_CB", Trampoline<GV, &GV::DefaultEvent>},
                            {nullptr, nullptr}};

const GwFuncDesc kOnline[] = {
    {"interpreter", interpreter},
    // controller link: the serial port dialog answers its buttons in its default event
    {"GwVwComDlg::Show_CB", Trampoline<GV, &GV::Show>},
    {"GwVwComDlg::Activate_CB", Trampoline<GV, &GV::DefaultEvent>},
    {nullptr, nullptr}};

const GwFuncDesc kHardware[] = {
    {"PCcVKDialog::Show_CB", Trampoline<GV, &GV::Show>},
    {"PCcVKDialog::Ok_CB", Trampoline<CV, &CV::Ok>},
    {"PCcVKDialog::Cancel_CB", Trampoline<CV, &CV::Cancel>},
    {"PCcVKDialog::Help_CB", Trampoline<KD, &KD::Help>},
    {"PCcVKDialog::Hide_CB", Trampoline<GV, &GV::Hide>},
    // the RT module dialog takes its combo-box selection through its default event
    {"PCcVKDRTModul::Select_CB", Trampoline<GV, &GV::DefaultEvent>},
    // the controller dialog sorts its row-fill, selection and value events by reason
    {"PCcVKDQMC400::RowFill_CB", Trampoline<GV, &GV::DefaultEvent>},
    {"PCcVKDQMC400::Select_CB", Trampoline<GV, &GV::DefaultEvent>},
    {"PCcVKDQMC400::Value_CB", Trampoline<GV, &GV::DefaultEvent>},
    {"PCcVKDQMC400::Activate_CB", Trampoline<KD, &KD::Activate>},
    {"PCcVKDQMC400::Key_CB", Trampoline<GV, &GV::Key>},
    // its close box asks what Cancel asks
    {"PCcVKDQMC400::Close_CB", Trampoline<CV, &CV::Cancel>},
    // the axis parameter dialogs: the pneumatic one takes its export in its other-event operation,
    // the stepper one its selections in its default event and its export in ValueSetKey
    {"PCcVKPAchse::Show_CB", Trampoline<GV, &GV::Show>},
    {"PCcVKPAchse::Activate_CB", Trampoline<DLG, &DLG::Activate>},
    {"PCcVKPAchse::Select_CB", Trampoline<DLG, &DLG::Select>},
    {"PCcVKPAchse::Help_CB", Trampoline<DLG, &DLG::Help>},
    {"PCcVKPAchse::Button_CB", Trampoline<DLG, &DLG::OtherEvent>},
    {"PCcVKPAchse::Key_CB", Trampoline<GV, &GV::Key>},
    {"PCcVKSchrittAchse::Show_CB", Trampoline<GV, &GV::Show>},
    {"PCcVKSchrittAchse::Activate_CB", Trampoline<KD, &KD::Activate>},
    {"PCcVKSchrittAchse::Select_CB", Trampoline<GV, &GV::DefaultEvent>},
    {"PCcVKSchrittAchse::Button_CB", Trampoline<GV, &GV::ValueSetKey>},
    {"PCcVKSchrittAchse::Key_CB", Trampoline<GV, &GV::Key>},
    {"GwView::Create_CB", Trampoline<GV, &GV::Create>},
    {"GwView::Show_CB", Trampoline<GV, &GV::Show>},
    {"GwVwDialog::Create_CB", Trampoline<GV, &GV::Create>},
    {"GwVwDialog::Show_CB", Trampoline<GV, &GV::Show>},
    {"GwVwDialog::Ok_CB", Trampoline<DLG, &DLG::Ok>},
    {"GwVwDialog::Cancel_CB", Trampoline<DLG, &DLG::Cancel>},
    {"GwVwDialog::Activate_CB", Trampoline<DLG, &DLG::Activate>},
    {"GwVwDialog::Help_CB", Trampoline<DLG, &DLG::Help>},
    {nullptr, nullptr}};

const GwFuncDesc kGraphics[] = {{"PCcVKDialog::Show_CB", Trampoline<GV, &GV::Show>},
                                {"PCcVKDialog::Create_CB", Trampoline<GV, &GV::Create>},
                                {"PCcVKDialog::Activate_CB", Trampoline<KD, &KD::Activate>},
                                {"PCcVKDialog::Ok_CB", Trampoline<CV, &CV::Ok>},
                                {"PCcVKDialog::Cancel_CB", Trampoline<CV, &CV::Cancel>},
                                {"PCcVKDialog::Help_CB", Trampoline<KD, &KD::Help>},
                                {"GwView::Show_CB", Trampoline<GV, &GV::Show>},
                                {"GwView::Create_CB", Trampoline<GV, &GV::Create>},
                                {"GwVwDialog::Ok_CB", Trampoline<DLG, &DLG::Ok>},
                                {"GwVwDialog::Cancel_CB", Trampoline<DLG, &DLG::Cancel>},
                                // the user graph and graph configuration dialogs sort their
                                // selection, value and focus events by reason in their default event
                                {"PCcVKDUserGrafik::Select_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDUserGrafik::Key_CB", Trampoline<GV, &GV::Key>},
                                {"PCcVKDUserGrafik::Timer_CB", Trampoline<GV, &GV::Timer>},
                                {"PCcVKDUserGrafik::FocusIn_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDUserGrafik::FocusOut_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDUserGrafik::Value_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDGrafik::Show_CB", Trampoline<GV, &GV::Show>},
                                {"PCcVKDGrafik::Value_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDGrafik::Select_CB", Trampoline<GV, &GV::DefaultEvent>},
                                {"PCcVKDGrafik::Key_CB", Trampoline<GV, &GV::Key>},
                                {nullptr, nullptr}};
} // namespace

const GwFuncDesc* MainCallbackTable = kMain;
const GwFuncDesc* OnlineCallbackTable = kOnline;
const GwFuncDesc* HardwareCallbackTable = kHardware;
const GwFuncDesc* GraphicsCallbackTable = kGraphics;

void AddCallbackRows(const GwFuncDesc*& table, const GwFuncDesc* rows)
{
    // every merged table lives as long as the program: the kit keeps pointers into it
    static std::deque<std::vector<GwFuncDesc>> merged;
    std::vector<GwFuncDesc> out;
    auto added = [rows](const char* name)
    {
        for (const GwFuncDesc* r = rows; r && (r->name || r->func); ++r)
            if (r->name && name && std::strcmp(r->name, name) == 0)
                return true;
        return false;
    };
    for (const GwFuncDesc* r = table; r && (r->name || r->func); ++r)
        if (!added(r->name))
            out.push_back(*r);
    for (const GwFuncDesc* r = rows; r && (r->name || r->func); ++r)
        out.push_back(*r);
    out.push_back({nullptr, nullptr});
    merged.push_back(std::move(out));
    table = merged.back().data();
}
