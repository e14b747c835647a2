// The project's transfer commands with the controller: downloads 604 .. 611, 2008, 2510, 2511
// and uploads 614 .. 621 (members of PDCcKProjekt), and their entry through the project's
// command hook.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwud.h"

class PDCcKProjekt;

// Puts the transfer commands into the project's command hook; commands that are not transfers
// go on to the hook that was there before. Also gives the axes their transfer with the link.
void PrjInstallTransferCommands();
// The command entry itself: 1 when the id was a transfer command.
int PrjTransferCommand(PDCcKProjekt* p, int id, GwCore* control, GwEvent* event, const GwUD& ud);
// The hidden list of program rows that the transfers work through ("SL_SORTIERLISTE").
GwScrolledList* PrjSortList();
// The object file of program n of the project, empty when the project does not have it.
GwString PrjProgramObjectFile(PDCcKProjekt* p, int n);
// The busy window's text for a failed transfer: "Transfer failed." and, where the link's status
// of the last transaction tells one, the reason.
// The step a transfer is at, for its failure text.
void PrjNoteTransferStep(const GwString& step);
GwString PrjTransferFailureText(int status);
