// The catalogue of the variables the controller can trace: type, name and unit of an id, the id of
// a name, and the list of names the connected controller offers. It reads the table
// "ST_TRACELISTE" of the parameter-list service and owns nothing.
#pragma once

#include <cstdint>

#include "charts/messdaten.h"
#include "gw/gwstring.h"

class GwCore;

class OTraceListe : public OTraceKatalog
{
public:
    // Binds the parameter-list service's table; none when the service or the table is missing.
    OTraceListe();
    // A table of the caller's (tests, or a dialog holding its own copy).
    explicit OTraceListe(GwCore* table) : gwCp_Tabelle(table) {}
    ~OTraceListe() override;

    int FindRow(const char* text, int column) const;
    int IndexOfName(const char* name) const;
    int VariableType(std::uint32_t id) override;
    GwString VariableName(std::uint32_t id) override;
    GwString VariableUnit(std::uint32_t id, int unitVariant) override;
    // The names the connected controller can trace; reads its identification, so only while online.
    void FillList(GwCore* list) const;
    // The same for a given firmware version (low 12 bits of the version word) and option.
    void FillList(GwCore* list, int firmware, bool pfControl) const;

private:
    GwString Cell(int row, int column) const;

    int nReserved = 0;
    GwCore* gwCp_Tabelle = nullptr;
};

// The text that stands for an id the table does not list; IndexOfName reads the id back from it.
inline constexpr const char* kUnlistedVariableSuffix = "  =  Variablenindex";
