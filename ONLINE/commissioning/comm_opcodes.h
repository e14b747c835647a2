// The opcodes of the commissioning dialogs, by name.
#pragma once

namespace comm
{
// Names the numbers that the commissioning code passes to the online link, as commands or as
// queries, and the masks it tests in the answers. The masks at the end belong to the axis status
// word.
constexpr int kOpOnlineDialogMode = 0xF7;
constexpr int kOpValveChannel = 0xF5;
constexpr int kOpAxisKind = 0x10;
constexpr int kOpReadStroke = 0x18;
constexpr int kOpReadToolLoad = 0x30;
constexpr int kOpReadPayload = 0x36;
constexpr int kOpWritePayload = 0x37;
constexpr int kOpReadParameter = 0x2E;
constexpr int kOpChooseAxis = 0x42;
constexpr int kOpReadOffset = 0x48;
constexpr int kOpPrepareAxis = 0x4B;
constexpr int kOpReadGain = 0x4C;
constexpr int kOpReadDriveValue = 0x4E;
constexpr int kOpValveStep = 0x58;
constexpr int kOpValveUp = 0x59;
constexpr int kOpValveDown = 0x5A;
constexpr int kOpReadIoRecord = 0x5B;
constexpr int kOpWriteIoRecord = 0x5C;
constexpr int kOpValveStart = 0x5F;
constexpr int kOpValveFinish = 0x60;
constexpr int kOpIdentKinds23 = 0x68;
constexpr int kOpIdentKind1 = 0x69;
constexpr int kOpIdentStatus = 0x6B;
constexpr int kOpIdentStop = 0x6D;
constexpr int kOpTakeFirstPoint = 0x70;
constexpr int kOpReadFirstPoint = 0x71;
constexpr int kOpTakeSecondPoint = 0x72;
constexpr int kOpReadSecondPoint = 0x73;
constexpr int kOpStoreLength = 0x74;
constexpr int kOpReadLength = 0x75;
constexpr int kOpCalibrate = 0x76;
constexpr int kOpSelectRegister = 0x90;
constexpr int kOpReadRegisterCoord = 0x91;
constexpr int kOpWriteRegisterCoord = 0x92;
// Sent before a single step, and again when the wait for standstill runs out.
constexpr int kOpJogStop = 0x97;
constexpr int kOpStepForward = 0x9A;
constexpr int kOpStepBackward = 0x9B;
constexpr int kOpStopAll = 0xC0;
constexpr int kOpReferenceRun = 0xCB;
constexpr int kOpStepperRun = 0xCC;
constexpr int kOpActualPosition = 0xD1;
// Polled by WaitForStandstill until the kStandstill bit appears in the answer.
constexpr int kOpAxisStatusWord = 0xDA;
constexpr int kOpPendingError = 0xDB;
constexpr int kOpReadAxisValue = 0xE4;

constexpr unsigned kStandstill = 0x100;
// Contains kStandstill: 0x101 is 0x100 plus 0x001. An axis at 0x100 already gives a non-zero AND
// with it, so compare the masked word with the full value.
constexpr unsigned kRunEnded = 0x101;
} // namespace comm
