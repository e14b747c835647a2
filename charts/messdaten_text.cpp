// The ".DAT" text export of a data slot: per trace the axis parameters, the configuration, the
// column heads and one comma-separated row per sample. Text in Windows-1252 with CR LF.
#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "charts/messdaten.h"
#include "platform/program.h"

namespace
{
const char* const kEol = "\r\n";
const char* const kRule = "------------------------------";
} // namespace

void OTraceDaten::WriteText(std::ostream& os, bool& fixedNotation) const
{
    if (axisParameters)
    {
        // "Meßdaten für Achse:" in Windows-1252
        os << "Me\xDF"
              "daten f\xFC"
              "r Achse:   \t"
           << traceAxis << kEol;
        // the axis dialog's text ends its lines as it likes; the file's lines end in CR LF
        if (owner)
        {
            const std::string text = owner->ParameterText(*axisParameters).str();
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                    os << kEol;
                else
                    os << text[i];
        }
    }
    os << kRule << kEol;
    const std::uint32_t kept = std::min<std::uint32_t>(ulTraceVariablenAnzahl, kMaxTraceVariablen);
    os << "Tracevariablen[" << ulTraceVariablenAnzahl << "]   \t[";
    for (std::uint32_t i = 0; i < kept; ++i)
        os << (i ? "," : "") << ids[i];
    os << "]" << kEol;
    os << "Tracekonfiguration:   \t" << std::hex << ulTraceKonfiguration << std::dec << kEol;
    os << "TriggerVariablenIndex:\t" << triggerVariable << kEol;
    os << "TriggerSchwelle:      \t" << triggerThreshold << kEol;
    os << "AbtastZeit:           \t" << SamplePeriod() << kEol;
    os << "TraceBloecke:         \t" << ulTraceBloecke << kEol;
    // from here on for the rest of the file, later blocks' headers included
    os << std::fixed << std::setprecision(5) << std::right;
    fixedNotation = true;
    const std::vector<ODynObjArray*>* ch = Channels();
    if (!ch)
        return;
    auto channel = [&](std::uint32_t i) -> const ODynObjArray*
    { return i < ch->size() ? (*ch)[i] : nullptr; };
    os << "Spalte [ 1]:\t\tZeit" << kEol;
    for (std::uint32_t i = 0; i < kept; ++i)
        if (const ODynObjArray* c = channel(i))
            os << "Spalte [" << std::setw(2) << (i + 2) << "]:\t\t" << c->name << kEol;
    os << kRule << kEol;
    // rows only for samples that are there: the count in the header is the file's word
    std::uint32_t rows = 0;
    for (std::uint32_t i = 0; i < kept; ++i)
        if (const ODynObjArray* c = channel(i))
            rows = std::max(rows, static_cast<std::uint32_t>(std::max(c->Count(), 0)));
    rows = std::min(rows, ulTraceBloecke);
    const double period = SamplePeriod();
    for (std::uint32_t s = 0; s < rows; ++s)
    {
        os << std::setw(15) << static_cast<double>(s) * period << ",";
        for (std::uint32_t i = 0; i < kept; ++i)
        {
            const ODynObjArray* c = channel(i);
            const bool has = c && static_cast<int>(s) < c->Count();
            switch (types[i])
            {
            case kTypInt:
            case kTypLong:
                if (has)
                    os << std::setw(10) << static_cast<long>(c->RawAt(static_cast<int>(s)));
                break;
            case kTypFloat:
                if (has)
                    os << std::setw(15) << static_cast<float>(c->RawAt(static_cast<int>(s)));
                break;
            default:
                break;
            }
            os << (i + 1 < kept ? "," : kEol);
        }
        if (kept == 0)
            os << kEol;
    }
}

void OAchsMessDaten::WriteText(std::ostream& os) const
{
    bool fixedNotation = false;
    for (int a = 0; a < kTraceAchsen; ++a)
        if (traces[a])
            traces[a]->WriteText(os, fixedNotation);
}

std::string OAchsMessDaten::TextExport() const
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    WriteText(os);
    return os.str();
}

int OAchsMessDaten::ExportText(const GwString& path) const
{
    return pf::write_file_atomic(path.str(), TextExport()) ? 1 : 0;
}
