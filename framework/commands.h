// The command ids that the menu bar, the tool bar and the popup menus pass to their owners.
#pragma once

// File menu
inline constexpr int kCmdNewProject = 2;
// The ids travel as plain ints to the owner's ControlAktiviert, so a value has to be unique across
// all menus and popups: ItemOfCommand in the menu bar searches by the number alone. -1 must stay
// free, because a destroyed MIData carries it.
inline constexpr int kCmdOpenProject = 3;
inline constexpr int kCmdSaveProject = 4;
inline constexpr int kCmdClose = 5;
inline constexpr int kCmdSave = 6;
inline constexpr int kCmdSaveAs = 7;
inline constexpr int kCmdImport = 8;
inline constexpr int kCmdImportProgram = 9;
inline constexpr int kCmdImportPositionList = 10;
inline constexpr int kCmdImportHardware = 11;
inline constexpr int kCmdDeleteProject = 12;
// Print ids start at 15 with 13 and 14 unnamed, so a loop from the import ids to the print ids
// would pass numbers that have no command here.
inline constexpr int kCmdPrintProject = 15;
inline constexpr int kCmdPrintProjectInfo = 16;
inline constexpr int kCmdPrintProgram = 17;
inline constexpr int kCmdPrintPositionList = 18;
inline constexpr int kCmdPrintHardware = 19;
inline constexpr int kCmdExit = 22;
inline constexpr int kCmdRecentProject1 = 23; // ... kCmdRecentProject1 + 3
// The last of four consecutive ids, 23 to 26. The index of an entry is id - kCmdRecentProject1, so
// 25 gives index 2. No other command may take 24 or 25, although neither has a name.
inline constexpr int kCmdRecentProject4 = 26;

// Edit menus
inline constexpr int kCmdUndo = 201;
inline constexpr int kCmdCut = 202;
inline constexpr int kCmdCopy = 203;
inline constexpr int kCmdPaste = 204;
inline constexpr int kCmdDelete = 205;
inline constexpr int kCmdSelectAll = 206;
inline constexpr int kCmdFind = 207;
inline constexpr int kCmdReplace = 208;
inline constexpr int kCmdInsertObject = 210;
inline constexpr int kCmdDeleteObject = 211;
inline constexpr int kCmdConfigure = 212;
inline constexpr int kCmdOpenProgram = 213;
inline constexpr int kCmdFindNext = 215;
// The program variants run paste, copy, cut, the reverse of 202 to 204. A fixed offset therefore
// gives the wrong command: kCmdCut + 14 is 216, which is paste.
inline constexpr int kCmdPasteProgram = 216;
inline constexpr int kCmdCopyProgram = 217;
inline constexpr int kCmdCutProgram = 218;
inline constexpr int kCmdRenumber = 219;
inline constexpr int kCmdRenumberProgram = 220;
inline constexpr int kCmdTeachPosition = 223;

// Compile menu
inline constexpr int kCmdSyntaxCheck = 501;
inline constexpr int kCmdCompileProgram = 502;
inline constexpr int kCmdCompileProject = 503;
inline constexpr int kCmdCompilePrograms = 504;
inline constexpr int kCmdShowCompilerMessages = 505;

// Online menu (the download and upload entries 604 ... 621 stay with the transfer commands)
inline constexpr int kCmdOnlineMode = 601;
inline constexpr int kCmdProjectUpload = 613;
// 737 and 741 lie far above the 601 to 621 entries of this menu, so a range test on the 600s
// misses both.
inline constexpr int kCmdEmergencyRun = 737; // the stepper dialog with its emergency run chosen
inline constexpr int kCmdDataTransfer = 741;

// Window menu
inline constexpr int kCmdTile = 901;
inline constexpr int kCmdTileHorizontally = 902;
inline constexpr int kCmdCascade = 903;
inline constexpr int kCmdArrangeIcons = 904;
// From here to 921 the editor and message variants alternate in steps of three: adding 3 to an
// editor id gives the same action for messages, as 912 and 915 do.
inline constexpr int kCmdCloseEditors = 906;
inline constexpr int kCmdCloseMessages = 909;
inline constexpr int kCmdMinimizeEditors = 912;
inline constexpr int kCmdMinimizeMessages = 915;
inline constexpr int kCmdRestoreEditors = 918;
inline constexpr int kCmdRestoreMessages = 921;

// Help menu
inline constexpr int kCmdHelpContents = 1001;
inline constexpr int kCmdHelpSearch = 1002;
inline constexpr int kCmdHelpWorkingWith = 1003;
inline constexpr int kCmdHelpCommandReference = 1004;
inline constexpr int kCmdAbout = 1005;

// Options menu
inline constexpr int kCmdFolders = 1101;
inline constexpr int kCmdConfigureExecutables = 1102;
inline constexpr int kCmdSettings = 1103;
inline constexpr int kCmdLanguageEnglish = 1105;
// The language ids are not consecutive, so compare them one by one and don't count up from 1105.
inline constexpr int kCmdLanguageFrench = 1137;
inline constexpr int kCmdLanguageGerman = 1153;

// Software popup ("PM_SOFTWARE", numbered from 2001)
inline constexpr int kCmdSwNew = 2001;
// The popup entries have ids of their own even where the Edit menu has the same action (2003 here,
// 202 there), so an owner that serves both must handle both numbers.
inline constexpr int kCmdSwDelete = 2002;
inline constexpr int kCmdSwCut = 2003;
inline constexpr int kCmdSwCopy = 2004;
inline constexpr int kCmdSwPaste = 2005;
inline constexpr int kCmdSwInfo = 2006;
inline constexpr int kCmdSwOpen = 2007;
inline constexpr int kCmdSwDownload = 2008;
inline constexpr int kCmdSwUpload = 2009;
inline constexpr int kCmdSwProperties = 2010;

// Program editor popup ("PM_PROGRAMM", numbered from 2100)
inline constexpr int kCmdPpSyntax = 2100;
inline constexpr int kCmdPpRenumber = 2101;
inline constexpr int kCmdPpInfo = 2102;
inline constexpr int kCmdPpSave = 2103;
inline constexpr int kCmdPpDownload = 2104;
inline constexpr int kCmdPpUpload = 2105;

// Position list popup ("PM_POSLISTE", numbered from 2200)
inline constexpr int kCmdPlSave = 2200;
inline constexpr int kCmdPlDownload = 2201;
inline constexpr int kCmdPlUpload = 2202;
