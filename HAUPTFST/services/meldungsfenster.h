// The compiler's message window: one line per message of "complist.out"; choosing a line shows
// that program's line in its editor.
#pragma once

#include <vector>

#include "HAUPTFST/services/compiler_message.h"
#include "framework/gwview.h"

class PDCcKProjektBasis;

class GwVwMeldungsFenster : public GwView
{
public:
    // parent: the MDI area (any window works; the form then opens on its own)
    explicit GwVwMeldungsFenster(GwCore* parent);
    ~GwVwMeldungsFenster() override;
    int SetOwner(PDCcKProjektBasis* owner)
    {
        m_owner = owner;
        return owner ? 1 : 0;
    }
    // Fills the list from the message file; 0 without an owner or when the file cannot be read.
    int ShowMessageFile(const char* path);
    // Moves and, where it must, shrinks the window so that all of it lies inside the area that
    // holds it (the MDI area, or the screen for a window of its own).
    void KeepInside();
    bool Load(const std::string& messageFile);
    void Fill(const std::vector<CompilerMessage>& messages);
    const std::vector<CompilerMessage>& Messages() const { return m_messages; }
    // The row's message shown in its program's editor; 1 when an editor showed it.
    int ShowMessage(int row);
    int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    int Activated(GwCore* c, GwEvent* e, const GwUD& ud);
    // a line chosen by a click: its program opens there, the list keeps the focus
    int Selected(GwCore* list, GwEvent* e, const GwUD& ud);
    // "Program 5,line 12 : text"
    static GwString RowText(const CompilerMessage& m);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Frame(GwCore* c, GwEvent* e, const GwUD& ud);
    // The text of a message number (the text service's message texts; the number when it has none).
    static GwString MessageText(int number);

private:
    PDCcKProjektBasis* m_owner = nullptr;
    std::vector<CompilerMessage> m_messages;
    bool m_filling = false;
};
