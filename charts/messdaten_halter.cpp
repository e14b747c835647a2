#include "charts/messdaten_halter.h"

#include <fstream>

#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"

OMessDatenHalter::OMessDatenHalter() = default;

OMessDatenHalter::~OMessDatenHalter()
{
    // the data slots release their channels into the pool before the pool goes
    for (int s = 0; s < daten.Size(); ++s)
        daten.Remove(s);
}

int OMessDatenHalter::Message(const char* id, GwCore* parent)
{
    return G_op_TextMgr ? G_op_TextMgr->ShowMessage(id, parent) : 0;
}

int OMessDatenHalter::MessageText(const char* id, const GwString& text, GwCore* parent)
{
    return G_op_TextMgr ? G_op_TextMgr->ShowMessageText(id, text, parent) : 0;
}

GwString OMessDatenHalter::HeaderText()
{
    if (!G_op_TextMgr)
        return GwString(" ");
    return G_op_TextMgr->VersionTexts(1) + " " + G_op_TextMgr->GetText(51);
}

GwString OMessDatenHalter::ParameterText(const ODynQMCParameterPtrArray& p)
{
    return parameterText ? parameterText(p) : GwString();
}

bool OMessDatenHalter::AcceptUpload(GwCore* parent)
{
    OAchsMessDaten* online = daten.At(0);
    if (!online || !online->unsaved || !online->HasData())
        return true;
    const int a = Message("MX_W_030", parent);
    return a == kAnswerYes2 || a == kAnswerYes;
}

int OMessDatenHalter::LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* params, int axis,
                                    GwCore* parent)
{
    // a dump that is not there is no error: nothing changes and nothing is said
    if (!std::ifstream(path.str(), std::ios::binary))
        return 0;
    OOneQuestionForUnknownVariables once;
    if (daten.Online()->LoadRawTraceFile(path, params, axis))
        return 1;
    Message("MX_I_102", parent);
    return 0;
}

int OMessDatenHalter::SaveMessDaten(const GwString& path, GwCore* parent)
{
    OAchsMessDaten* online = daten.At(0);
    if (!online || !online->HasData())
        return 0;
    const GwString keep = online->name;
    const int ok = online->WriteFile(path, parent);
    online->name = keep; // the online data keep no file name of their own
    return ok;
}

int OMessDatenHalter::OpenFile(const GwString& path, GwCore* parent)
{
    OOneQuestionForUnknownVariables once;
    const int slot = daten.Add(path);
    if (slot < 0)
        return -1;
    if (!daten.At(slot)->ReadFile(path, parent) && !daten.At(slot)->HasData())
    {
        // nothing of it could be read; traces read before a damaged one stay open
        daten.Remove(slot);
        return -1;
    }
    return slot;
}

void OMessDatenHalter::CloseFile(int slot)
{
    if (slot > 0)
        daten.Remove(slot);
}
