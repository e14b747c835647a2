// The controller's commands by name. A command on the line is the unit address (one hex digit),
// the opcode (two hex digits, three and a comma above 0xFF), an optional value and CR.
#pragma once

// ---- identification and configuration
constexpr int kOpFoundAxisCodes = 0x00;
constexpr int kOpConfiguredAxisCodes = 0x01;
constexpr int kOpVersion = 0x02;
constexpr int kOpRtModuleValues = 0x03;
constexpr int kOpModuleWords = 0x04;
constexpr int kOpFoundConfiguration = 0x05;
constexpr int kOpReadControlWord = 0x06;
constexpr int kOpWriteControlWord = 0x07;
constexpr int kOpConfiguredConfiguration = 0x08;
constexpr int kOpAdoptFoundHardware = 0x09;
constexpr int kOpReadStartProgramA = 0x0A;
constexpr int kOpWriteStartProgramA = 0x0B;
constexpr int kOpReadStartProgramB = 0x0C;
constexpr int kOpWriteStartProgramB = 0x0D;
constexpr int kOpModuleState = 0x0A;        // sent to the fieldbus unit
constexpr int kOpFieldbusLimits = 0x0C;     // sent to the fieldbus unit
constexpr int kOpWriteSlowAxisValue = 0x19; // the controller needs a pause after it
constexpr int kOpReadDecimalValue = 0x1A;
constexpr int kOpWriteFineValue = 0x1B; // five decimals

// ---- axis parameters
constexpr int kOpReadParameter = 0x2E;
constexpr int kOpWriteParameter = 0x2F;
constexpr int kOpReadDriveParameter = 0x4E;
constexpr int kOpWriteDriveParameter = 0x4F;
constexpr int kOpAxisHandshake = 0x50;
constexpr int kOpAxisHandshakeWord = 0x51;
constexpr int kOpBeginParameterDownload = 0x52;
constexpr int kOpEndParameterDownload = 0x53;
constexpr int kOpRecoverAxis = 0x54;
constexpr int kOpRejectionCheck = 0x37; // its rejection stays a failure even when reported

// ---- valve test, I/O, test mode
constexpr int kOpValveStep = 0x58;
constexpr int kOpReadIoRecord = 0x5B;
constexpr int kOpValveStart = 0x5F;
constexpr int kOpAxisStatus = 0x6B;

// ---- programs and lists
constexpr int kOpDeleteProgram = 0x81;
constexpr int kOpUploadProgram = 0xA4;
constexpr int kOpDownloadProgram = 0xA5;
constexpr int kOpUploadPositionList = 0xA6;
constexpr int kOpDownloadPositionList = 0xA7;
constexpr int kOpUploadDirectory = 0xA8;
constexpr int kOpAxisList = 0xB8;
constexpr int kOpTrace = 0xB9;
constexpr int kOpReadMemoryWord = 0xF0;

// ---- running and errors
constexpr int kOpStop = 0xC0;
constexpr int kOpAcknowledgeError = 0xC2;
constexpr int kOpResetAfterError = 0xC6;
constexpr int kOpTaskWord = 0xD5;
constexpr int kOpReadIndexedValue = 0xD7;
constexpr int kOpWriteIndexedValue = 0xD8;
constexpr int kOpPendingError = 0xDB;
constexpr int kOpReadAxisPair = 0xE4;
constexpr int kOpWriteAxisPair = 0xE5;

// ---- the line and restarts
constexpr int kOpArmRestart = 0xF9;
constexpr int kOpSwitchBaudRate = 0xFA;
constexpr int kOpConfirmBaudRate = 0xFB;
constexpr int kOpWriteFCWord = 0xFC;
constexpr int kOpIndexedQuery = 0xFD;
constexpr int kOpRestart = 0xFF;

// The reply "no" of a controller that refuses a command outright.
constexpr char kWireNak = 0x15;

// ---- fieldbus station data (read / write by fieldbus kind)
constexpr int kOpReadProfibusStation = 0xE0;
constexpr int kOpWriteProfibusStation = 0xE1;
constexpr int kOpReadInterbusStation = 0xE2;
constexpr int kOpWriteInterbusStation = 0xE3;
constexpr int kOpReadCanStation = 0xE8;
constexpr int kOpWriteCanStation = 0xE9;

// The direct channel to a unit's memory (processor serial numbers).
constexpr int kOpDirectChannel = 0xF5;
