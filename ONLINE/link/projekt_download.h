// The controller's side of a project download: which programs the open project has, for the
// program status file and the status mask.
#pragma once

// Answers whether the open project has program n (0..99). The programs subsystem installs its
// lookup; without one, a program counts as present when its file "prog_NN.din" is in the
// project folder.
using ProjectHasProgramFn = int (*)(int number);
void OnlineSetProjectProgramLookup(ProjectHasProgramFn fn);
int OnlineProjectHasProgram(int number);
