// Message-box button bits and the results their buttons return from go(): one table for the whole kit.
#pragma once

enum GwButtonBits : int
{
    GwBT_YES1 = 0x00001,     // "Yes" -> 1
    GwBT_NO2 = 0x00002,      // "No" -> 2
    GwBT_RETRY = 0x00008,    // "Retry" -> 9
    GwBT_IGNORE = 0x00010,   // "Ignore" -> 11
    GwBT_OK = 0x00020,       // "OK" -> 8
    GwBT_CONTINUE = 0x00080, // "Continue" -> 8
    GwBT_YES = 0x00200,      // "Yes" -> 10
    GwBT_NO = 0x04000,       // "No" -> 17
    GwBT_CANCEL = 0x10000,   // "Cancel" -> 15
    GwBT_HELP = 0x20000      // "Help" -> 18
};

// What go() returns for the button pressed.
inline constexpr int kAnswerYes = 1; // GwBT_YES1
inline constexpr int kAnswerNo = 2;  // GwBT_NO2
inline constexpr int kAnswerOk = 8;  // GwBT_OK, and GwBT_CONTINUE
inline constexpr int kAnswerContinue = 8;
inline constexpr int kAnswerRetry = 9;
inline constexpr int kAnswerYes2 = 10; // GwBT_YES
inline constexpr int kAnswerIgnore = 11;
inline constexpr int kAnswerCancel = 15;
inline constexpr int kAnswerNo2 = 17; // GwBT_NO
inline constexpr int kAnswerHelp = 18;
