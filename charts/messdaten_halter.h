// The measurement data the graphics application holds: the channel pool, the data slots (0 the
// online data from the controller, 1 and up opened files) and the roads in and out of them: the
// traces of an upload, the ".MDA" files and the ".DAT" export.
#pragma once

#include "charts/messdaten.h"

class OMessDatenHalter : public OMessDatenOwner
{
public:
    OMessDatenHalter();
    ~OMessDatenHalter() override;

    OKanalPool* Pool() override { return &pool; }
    OTraceKatalog* Katalog() override { return katalog; }
    int Message(const char* mxId, GwCore* parent) override;
    int MessageText(const char* mxId, const GwString& text, GwCore* parent) override;
    GwString HeaderText() override;
    GwString ParameterText(const ODynQMCParameterPtrArray& p) override;

    // The trace-variable catalogue and the parameter text come from above at start-up.
    void SetKatalog(OTraceKatalog* k) { katalog = k; }
    using ParameterTextFn = GwString (*)(const ODynQMCParameterPtrArray&);
    void SetParameterText(ParameterTextFn f) { parameterText = f; }

    // Before an upload replaces the online data: asks when they hold traces not yet saved.
    // False when the user keeps them (the upload then leaves data slot 0 alone).
    bool AcceptUpload(GwCore* parent);
    // One axis's raw trace dump into the online data; "MX_I_102" when it cannot be read, nothing
    // when there is no such file.
    int LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* axisParameters, int axis,
                      GwCore* parent);
    // The online data as an ".MDA" file.
    int SaveMessDaten(const GwString& path, GwCore* parent);
    // A file into a new data slot: the slot, or -1 when nothing of the file could be read (the
    // traces before a damaged one stay).
    int OpenFile(const GwString& path, GwCore* parent);
    void CloseFile(int slot);

    ODynAchsMessDatenPtrArray& Daten() { return daten; }

private:
    OKanalPool pool;
    ODynAchsMessDatenPtrArray daten{this};
    OTraceKatalog* katalog = nullptr;
    ParameterTextFn parameterText = nullptr;
};
