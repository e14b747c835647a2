/*
 * Writes a new position list file, opens it in its window and types two rows through the sheet, so
 * that the list is filled the way a user would fill it. Open exchanges the project's message
 * service for one that answers 8 at once, and Close puts the saved services back, so the two calls
 * belong together.
 */
#include "position_list.h"

#include <unistd.h>

#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "gw/gwrcmgr.h"
#include "gw/gwspreadsheet.h"

namespace fs = std::filesystem;

namespace commtest
{
void OpenPositionList::Open(const std::string& folder)
{
    if (!gw_def_mgr()->has_resource("DF_POSITIONSLISTE"))
    {
        ASSERT_TRUE(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/programs.cgwi"))
            << gw_def_mgr()->last_error();
    }
    m_saved = PPrjGetDienste();
    PPrjDienste d = m_saved;
    d.message = [](const char*, const GwString&, unsigned long, GwCore*) { return 8; };
    PPrjSetDienste(d);
    // The process id keeps test programs running at the same time out of each other's folders.
    m_dir = fs::temp_directory_path() / (folder + "_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    const std::string path = (m_dir / "poslist.pst").string();
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
    m_mdi = gw_create(GwMDICLIENT_CLASS, "MD_CLIENT", frame);
    frame->show();
    list = new PDCcKPositionsListeQMC400(path.c_str(), nullptr, 1);
    window = new PCcVKPositionsListeQMC400(list, m_mdi);
    ASSERT_TRUE(window->IsValid());
    window->Show(1);
    gw_process_events();
    const char* rows[2][6] = {{"HOME", "1", "2", "-", "-", "start"}, {"PICK", "10", "20", "30", "-", ""}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            window->op_Sheet->set_cell_text(2 + r, 1 + c, rows[r][c]);
    // the rows typed reached the list
    ASSERT_EQ(list->GetPosition(-1, "PICK").gwsName, "PICK");
}

void OpenPositionList::Close()
{
    // The window was built on the list, so it is deleted first.
    delete window;
    delete list;
    window = nullptr;
    list = nullptr;
    if (frame)
        frame->destroy();
    frame = nullptr;
    gw_process_events();
    PPrjSetDienste(m_saved);
    fs::remove_all(m_dir);
}
} // namespace commtest
