// The permitted ranges of rejected commands: where the controller keeps each limit.
#pragma once

struct ControllerErrorRow
{
    int key; // opcode of the rejected command, or the parameter number
    int minSource;
    int maxSource;
    int minSource400; // used from firmware 0x400 on when both are set
    int maxSource400;
    int kind; // 0: parameter numbers read with readOpcode; 1: packed command (address, opcode, value)
    int readOpcode;
    int nameKey; // 0: the minimum source names the value
};

// Ends with a row whose key is -1.
extern const ControllerErrorRow ControllerErrorTable[];
const ControllerErrorRow* FindControllerErrorRow(int key);
