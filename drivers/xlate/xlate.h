/* Our compiler library, libxlate58.so, loaded by its Windows name "XLATE58.DLL".
 * The object format, the compiler list and the message numbers are described in
 * docs/object-format.md. Both entry points are reentrant and hold no state between calls. */
#ifndef TAMSIO_DRIVERS_XLATE_XLATE_H
#define TAMSIO_DRIVERS_XLATE_XLATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* Progress during ICOMPILE: the line and error counts so far for the named file. Write 1 into
     * *cancel to stop the run, 0 to go on. */
    typedef void (*XlateProgressFn)(int lines, int errors, const char* file, int* cancel);

    /* Compiles what the compiler list names. 0: the run went through (errors in programs are in
     * the message file and were counted through the callback); otherwise a message number. */
    typedef int (*XlateCompileFn)(const char* listPath, XlateProgressFn progress);

    /* Writes the text of one compiled line, without its block number, into text (at least
     * XLATE_TEXT_SIZE bytes). firstWord is the line's first word, words the four that follow.
     * 0: text holds the line; otherwise the line is not a valid compiled line and text is untouched. */
    typedef int (*XlateRecompileFn)(int firstWord, const uint32_t* words, char* text);

#ifdef XLATE_BUILDING
#define XLATE_API __attribute__((visibility("default")))
#else
#define XLATE_API
#endif

    XLATE_API int ICOMPILE(const char* listPath, XlateProgressFn progress);
    XLATE_API int ISATZRECOMPILE(int firstWord, const uint32_t* words, char* text);

/* Names under which the entry points are looked up. */
#define XLATE_COMPILE_NAME "ICOMPILE"
#define XLATE_RECOMPILE_NAME "ISATZRECOMPILE"

/* A buffer of this size holds every text ISATZRECOMPILE writes, terminator included. */
#define XLATE_TEXT_SIZE 80

/* Bytes per compiled program line, and the most lines a program may have. */
#define XLATE_LINE_BYTES 20
#define XLATE_MAX_LINES 4096

    /* Message numbers: the message-text list of the description files holds their texts. */
    enum XlateMessage
    {
        XLATE_MSG_NONE = 0,
        XLATE_MSG_LIST_UNREADABLE = 1,
        XLATE_MSG_LIST_EMPTY = 2,
        XLATE_MSG_OUTPUT_UNWRITABLE = 3,
        XLATE_MSG_POSLIST_UNREADABLE = 4,
        XLATE_MSG_POSLIST_INVALID = 5,
        XLATE_MSG_POSLIST_UNWRITABLE = 6,
        XLATE_MSG_COMPILED = 7,
        XLATE_MSG_FAILED = 8,
        XLATE_MSG_PROGRAM_UNREADABLE = 9,
        XLATE_MSG_PROGRAM_DAMAGED = 10,
        XLATE_MSG_PROGRAM_NUMBER = 11,
        XLATE_MSG_OBJECT_UNWRITABLE = 12,
        XLATE_MSG_CANCELLED = 13,
        XLATE_MSG_TOO_LONG = 14,
        XLATE_MSG_UNKNOWN_WORD = 15,
        XLATE_MSG_BAD_NUMBER = 16,
        XLATE_MSG_OUT_OF_RANGE = 17,
        XLATE_MSG_BAD_BLOCK_NUMBER = 18,
        XLATE_MSG_DUPLICATE_BLOCK = 19,
        XLATE_MSG_NO_SUCH_BLOCK = 20,
        XLATE_MSG_TWO_JUMPS = 21,
        XLATE_MSG_WRITE_E05 = 22,
        XLATE_MSG_MISSING_OPERAND = 23,
        XLATE_MSG_TWO_MOTIONS = 24,
        XLATE_MSG_AXIS_TWICE = 25,
        XLATE_MSG_BEYOND_TRAVEL = 26,
        XLATE_MSG_REFERENCE_VALUE = 27,
        XLATE_MSG_AXIS_WITHOUT_VALUE = 28,
        XLATE_MSG_UNKNOWN_POSITION = 29,
        XLATE_MSG_POSITION_NOT_SET = 30,
        XLATE_MSG_NO_POSITION_LIST = 31,
        XLATE_MSG_NO_SUCH_IO = 32,
        XLATE_MSG_SET_INPUT = 33,
        XLATE_MSG_BLANK_AFTER_HASH = 34,
        XLATE_MSG_UNKNOWN_DIRECTIVE = 35,
        XLATE_MSG_BAD_ADDRESS = 36,
        XLATE_MSG_CHECKED = 37,
        XLATE_MSG_OUT_OF_MEMORY = 38,
        XLATE_MSG_NAME_LOOKS_LIKE_JUMP = 39
    };

#ifdef __cplusplus
}
#endif

#endif
