/*
 * Implements the single application object and the base of its main view, which refer to each
 * other. The application answers for its validity through the view, and the view passes menu and
 * tool bar events on to the global bars.
 */
#include "framework/korvanappl.h"

#include <cstdlib>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "platform/program.h"

namespace
{
KorvanAppl* g_instance = nullptr;
}

KorvanAppl::KorvanAppl(int argc, char** argv) : PDCcKorvan(kConceptFlags, nullptr), m_argc(argc), m_argv(argv)
{
    // A second application object ends the process, so Instance is never ambiguous.
    if (g_instance)
        std::abort();
    g_instance = this;
}

KorvanAppl::~KorvanAppl()
{
    if (g_instance == this)
        g_instance = nullptr;
}

int KorvanAppl::IsValid()
{
    return m_mainView ? m_mainView->IsValid() : 0;
}
PIntfObj* KorvanAppl::View()
{
    return m_mainView;
}
PIntfObj* KorvanAppl::InterfaceObject()
{
    return m_mainView;
}

GwString KorvanAppl::Argument(int i) const
{
    // An index outside 0 to argc - 1 gives an empty string, so callers need no range check.
    if (!m_argv || i < 0 || i >= m_argc || !m_argv[i])
        return GwString("");
    return GwString(m_argv[i]);
}

GwString KorvanAppl::ProgramDirectory() const
{
    std::string d = pf::program_dir();
    if (d.empty())
        return GwString("");
    // A non-empty result ends in one slash, so a file name can be appended directly: "/a/b"
    // becomes "/a/b/".
    if (d.back() != '/')
        d += '/';
    return GwString(d);
}

KorvanAppl* KorvanAppl::Instance()
{
    return g_instance;
}

KMainVw::KMainVw(KorvanAppl* app, const GwString& name) : PCcVKorvan(app, name)
{
    LinkConcept(this, m_app, app);
}

KMainVw::~KMainVw()
{
    // Unlinks only while the link still holds.
    if (IsValid())
        UnlinkConcept(this, m_app);
}

int KMainVw::IsValid()
{
    return m_app && PCncptVw::IsValid() ? 1 : 0;
}
int KMainVw::MapControls()
{
    PCncptVw::MapControls();
    return 1;
}

int KMainVw::MenuEvent(GwCore* item, GwEvent* e, const GwUD& ud)
{
    return G_op_MenuBar ? G_op_MenuBar->Dispatch(item, e, ud) : 1;
}

int KMainVw::ToolBarEvent(GwCore* button, GwEvent* e, const GwUD& ud)
{
    return G_op_ToolBar ? G_op_ToolBar->Dispatch(button, e, ud) : 1;
}
