// The terminal "DF_TERMINAL": the user talks to the connected controller in its own command
// language, a line at a time. A line typed into "EB_SENDEN" goes out with a carriage return when
// Return is pressed, straight through the serial driver (no echo check, no status digit, no
// repeat), and the controller's one-line answer shows in "TX_EMPFANG". Sent lines are kept as
// the field's history, newest first; "TB_AUTOSEND" repeats the last line from the polling worker;
// the macros of the settings file's section "MAKROS" are offered in the popup "PM_MAKROS" and
// sent line by line. The axis-control domain owns the one window: made on first use, kept until
// the domain goes.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "framework/gwview.h"

class PDCcKAchsenSteuern;

class GwVwTerminal : public GwView
{
public:
    GwVwTerminal(const char* resourceName, GwCore* parent);
    ~GwVwTerminal() override;

    int FindControls();
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // Runs on the polling worker: the automatic repetition.
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    int SetAutoReceive(GwCore* c, GwEvent* e, const GwUD& ud);
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    // Builds the macro list and the popup afresh from the settings file; the old ones go.
    int LoadMacros();

    // Sends one line as Return in the field does: history, exchange, answer.
    void SendLine(const std::string& line);
    // Sends macro k as its popup item does.
    void SendMacro(int k);
    // The macro texts and their labels, as the last show read them.
    const std::vector<std::string>& Macros() const { return m_macros; }
    GwCore* MacroMenu() const { return gwCp_PM_MAKROS; }

    // The callback names of the description file.
    static const GwFuncDesc* Callbacks();

    GwCore* gwCp_Parent = nullptr;
    GwCore* gwCp_EB_SENDEN = nullptr;
    GwCore* gwCp_TB_AUTOSEND = nullptr;
    GwCore* gwCp_TX_EMPFANG = nullptr;
    GwCore* gwCp_PM_MAKROS = nullptr;
    GwCore* gwCp_PB_LADEN = nullptr;
    GwCore* gwCp_PB_MAKROS = nullptr;
    // Set by Return in the field, cleared by any other key: the repetition sends only while set.
    std::atomic<bool> bReturnGedrueckt{false};

    // Longest answer read; the rest of a longer one is dropped by the driver's next write.
    static constexpr int kAnswerMax = 4096;

private:
    // The write and the read under the line lock, repeated while "MX_I_017" answers retry.
    // Returns the read status; the answer without its end character.
    int exchange(const std::string& line, std::string& answer, bool worker);
    void showAnswer(int status, const std::string& answer);
    void dropMacros();
    void noteRepeatLine();

    std::vector<std::string> m_macros;
    // the line the repetition sends: the field's text at the last Return (the worker reads it)
    std::mutex m_repeatLock;
    std::string m_repeatLine;
    std::string m_lastMacroNote;
};

namespace terminal
{
// A value of the section "MAKROS": the macro text and its popup label; false for a value that is
// no macro.
bool ParseMacro(const std::string& value, std::string& text, std::string& label);
// Registers the callback names and the domain's hooks for the window. Once per program.
void Install();
// Makes the terminal on first use and shows it (PDCcKAchsenSteuern::OpenTerminal).
void Open(PDCcKAchsenSteuern* d);
// The terminal while it exists; null otherwise.
GwVwTerminal* Current();
// Deletes the terminal (the domain goes).
void Destroy();
} // namespace terminal
