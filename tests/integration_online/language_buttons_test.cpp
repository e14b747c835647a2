// What a French or German user reads on the buttons of the tool's questions and in the dialogs
// that Qt and the kit draw themselves: the file selectors of File > Open project and File > New
// project, the print dialog of File > Print project and the PDF file's title, the question of File > Close on
// a changed project and the safety questions of the test mode. Each language runs in a process of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "project/oprojektlader.h"
#include "sim/pty_server.h"
#include "tests/integration_online/observation_steps.h"
#include "tests/support/child.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
std::string without_access_keys(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != '&' || (i + 1 < s.size() && s[i + 1] == '&' && (++i, true)))
            out += s[i];
    return out;
}

// Whether Qt's own texts of the language are on this machine (Debian qt6-translations-l10n).
bool qt_texts_installed(int language)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFile::exists(dir + "/qtbase_" + gw_qt_language_code(language) + ".qm");
}

// The buttons as each language labels them, by the name the kit gives each one.
const std::map<int, std::map<std::string, std::string>> kButtonLabels = {
    {33,
     {{"PB_10", "Oui"},
      {"PB_1", "Oui"},
      {"PB_17", "Non"},
      {"PB_2", "Non"},
      {"PB_15", "Annuler"},
      {"PB_8", "OK"},
      {"PB_9", "Réessayer"},
      {"PB_11", "Ignorer"},
      {"PB_18", "Aide"}}},
    {49,
     {{"PB_10", "Ja"},
      {"PB_1", "Ja"},
      {"PB_17", "Nein"},
      {"PB_2", "Nein"},
      {"PB_15", "Abbrechen"},
      {"PB_8", "OK"},
      {"PB_9", "Wiederholen"},
      {"PB_11", "Ignorieren"},
      {"PB_18", "Hilfe"}}},
};

// The texts Qt and the kit show in English in a file selector or the print dialog.
const std::set<std::string> kEnglishInDialogs = {"Look in:",
                                                 "File name:",
                                                 "Files of type:",
                                                 "Open",
                                                 "Save",
                                                 "Cancel",
                                                 "Choose",
                                                 "Size",
                                                 "Date Modified",
                                                 "Back",
                                                 "Forward",
                                                 "Parent Directory",
                                                 "Create New Folder",
                                                 "List View",
                                                 "Detail View",
                                                 "Print",
                                                 "Printer:",
                                                 "PDF file:",
                                                 "Preview on the screen",
                                                 "Browse...",
                                                 "Paper:",
                                                 "Orientation:",
                                                 "Landscape",
                                                 "Yes",
                                                 "No",
                                                 "Help"};

struct ReadBox
{
    std::string box;
    std::map<std::string, std::string> buttons; // name: label as shown, access keys taken out
};

// The next box of that name: every button it shows is read, then `press` is pressed.
void read_buttons(const char* name, const char* press, std::vector<ReadBox>& reads)
{
    gwtest::respond(name,
                    [name, press, &reads](GwCore* w)
                    {
                        ReadBox r{name, {}};
                        for (const GwButtonInfo& b : gw_button_table())
                        {
                            const std::string pb = "PB_" + std::to_string(b.result);
                            if (GwCore* c = w->child(pb.c_str()))
                                r.buttons[pb] = without_access_keys(gwtest::shown_text(c));
                        }
                        reads.push_back(r);
                        if (GwCore* c = w->child(press))
                            c->fire(GwCB_ACTIVATE);
                    });
}

// The texts of the last file selector or print dialog that the log holds; every one of them is
// printed when one is English.
bool no_english_in(const char* resource, int from, bool qtTexts, std::vector<std::string>* texts = nullptr)
{
    const auto& log = gwtest::log();
    for (int i = (int)log.size() - 1; i >= from; --i)
    {
        if (log[i].resource != resource)
            continue;
        bool ok = !log[i].texts.empty();
        for (const std::string& t : log[i].texts)
        {
            const std::string shown = without_access_keys(t);
            // without Qt's texts on the machine only the kit's own are checked
            const bool qtOwn = std::string(resource) == "IDD_FILESELECTOR" || shown == "Cancel";
            if (kEnglishInDialogs.count(shown) && (qtTexts || !qtOwn))
            {
                std::printf("%s shows \"%s\" in English\n", resource, shown.c_str());
                ok = false;
            }
        }
        if (!ok)
            for (const std::string& t : log[i].texts)
                std::printf("  %s: %s\n", resource, t.c_str());
        if (texts)
            *texts = log[i].texts;
        return ok;
    }
    std::printf("no %s was shown\n", resource);
    return false;
}

// No two labels of a dialog share an access key.
bool keys_of_their_own(const std::vector<std::string>& texts)
{
    std::map<char, std::string> byKey;
    bool ok = true;
    for (const std::string& t : texts)
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == '&' && t[i + 1] != '&')
            {
                const char k = (char)std::tolower((unsigned char)t[i + 1]);
                if (byKey.count(k))
                {
                    std::printf("\"%s\" and \"%s\" share the key %c\n", byKey[k].c_str(), t.c_str(), k);
                    ok = false;
                }
                byKey[k] = t;
                break;
            }
    return ok;
}

bool shows_label(const std::vector<std::string>& texts, const std::string& label)
{
    for (const std::string& t : texts)
        if (t == label)
            return true;
    std::printf("\"%s\" is not shown\n", label.c_str());
    return false;
}

int dialogs_in(int language)
{
    const bool qtTexts = qt_texts_installed(language);
    sim::Model m;
    m.extra_presence_bits = 0x2; // communication I/O, for the test mode
    tamtest::ToolOnSim tool("integ_lang_buttons", m);
    tamtest::WriteFile(tool.dir / "tamsio.ini",
                       "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                       "[COUNTRY]\r\nlanguage=" +
                           std::to_string(language) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2, gw_qt_texts_loaded() == qtTexts);
    fs::create_directories(tool.dir / "projects");
    gwtest::reset();
    gwtest::enable();

    // File > Open project, cancelled
    gwtest::respond_file("");
    CHILD_CHECK(10, tamtest::Choose("MI_OEFFNEN", "SU_DATEI"));
    CHILD_CHECK(11, no_english_in("IDD_FILESELECTOR", 0, qtTexts));

    // File > New project, then its hardware from the controller: the project is changed
    const int newAt = (int)gwtest::log().size();
    CHILD_CHECK(20,
                tamtest::NewProjectWithUploadedHardware(tool.dir / "projects" / "l.prj", "Langue", 21) == 0);
    CHILD_CHECK(25, no_english_in("IDD_FILESELECTOR", newAt, qtTexts));

    // File > Print project: the print dialog, then the PDF file named in the language
    G_op_ProjektLader->window->Core()->activate(); // File > Print project is the project window's
    gw_process_events();
    gwtest::respond("DF_PROJEKT_DRUCK",
                    [](GwCore* w)
                    {
                        if (GwCore* c = w->child("TB_PROJEKTINFO"); c && !c->value())
                            tamtest::Click(c);
                        tamtest::Click(w->child("PB_OK"));
                    });
    const std::string pdf = (tool.dir / "l.pdf").string();
    gwtest::respond_print(pdf);
    const int printAt = (int)gwtest::log().size();
    CHILD_CHECK(30, tamtest::Choose("MI_DRUCKEN_PROJEKT", "SU_DATEI"));
    std::vector<std::string> print;
    CHILD_CHECK(31, no_english_in("IDD_PRINTDIALOG", printAt, qtTexts, &print));
    for (const char* l : {"LB_PRINT", "LB_TO_PRINTER", "LB_TO_PDF", "LB_TO_PREVIEW", "LB_BROWSE", "LB_PAPER",
                          "LB_ORIENTATION", "LB_PORTRAIT", "LB_LANDSCAPE"})
        CHILD_CHECK(32, shows_label(print, gw_def_mgr()->control_text("DF_PRINT_LABELS", l)));
    CHILD_CHECK(34, keys_of_their_own(print));
    const std::string title = tamtest::pdf_title(pdf);
    CHILD_CHECK(33, title == G_op_TextMgr->GetText(10).to_utf8() + ": Langue");

    // the safety questions of the test mode, and File > Close on the changed project
    std::vector<ReadBox> reads;
    obstest::choose("MI_KOMMUNIKATIONS_EA");
    CHILD_CHECK(40, G_op_Beobachten && G_op_Beobachten->Window(7));
    read_buttons("MX_I_067", "PB_8", reads);
    obstest::toggle("TI_TESTMODUS", 1);
    CHILD_CHECK(41, G_op_Beobachten->TestMode() == 1);
    read_buttons("MX_W_012", "PB_2", reads);
    obstest::toggle("TI_TESTMODUS", 0);
    CHILD_CHECK(42, G_op_Beobachten->TestMode() == 0);
    tamtest::SetOnline(0);
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    read_buttons("MX_I_114", "PB_15", reads);
    CHILD_CHECK(43, tamtest::Choose("MI_SCHLIESSEN", "SU_DATEI"));
    CHILD_CHECK(44, tamtest::Project() != nullptr); // cancelled: the project stays

    const std::set<std::string> asked = {"MX_I_067", "MX_W_012", "MX_I_114"};
    std::set<std::string> read;
    for (const ReadBox& r : reads)
    {
        read.insert(r.box);
        CHILD_CHECK(50, !r.buttons.empty());
        for (const auto& [name, label] : r.buttons)
        {
            const auto& want = kButtonLabels.at(language);
            const auto it = want.find(name);
            if (it == want.end() || it->second != label)
            {
                std::printf("%s: button %s reads \"%s\"\n", r.box.c_str(), name.c_str(), label.c_str());
                return 51;
            }
        }
    }
    CHILD_CHECK(52, read == asked);
    // MX_W_012 offers all three answers and Help; the close question Yes, No and Cancel
    CHILD_CHECK(53, reads[1].buttons.size() == 4 && reads[2].buttons.size() == 3);
    return 0;
}

void run_in(int language, const char* name)
{
    TAM_IN_CHILD([language] { return dialogs_in(language); });
    if (!qt_texts_installed(language))
        GTEST_SKIP() << "Qt's own " << name << " texts (qtbase_" << gw_qt_language_code(language) << ".qm in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                     << ") are not installed: the file selectors were not checked. scripts/setup installs "
                        "them (Debian qt6-translations-l10n).";
}

TEST(LanguageDialogs, FrenchButtonsSelectorsAndPrintDialogReadFrench)
{
    run_in(33, "French");
}

TEST(LanguageDialogs, GermanButtonsSelectorsAndPrintDialogReadGerman)
{
    run_in(49, "German");
}
} // namespace
