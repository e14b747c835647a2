/*
 * lnkdrv.h - the serial driver library "LNKDRV32.DLL" (liblnkdrv32.so in the program directory).
 *
 * The tool loads the library at run time and reaches it only through the 13 entry points below,
 * so they keep C linkage and exactly these names. One port is open at a time; every entry point may
 * be called from any thread: calls are serialised by one lock inside the library, so the bytes of two
 * calls never interleave on the wire. The getters and the time-out setters never wait for that lock.
 *
 * Line: raw mode, the data bits, parity and stop bits of ISETPARAMETER (the tool gives 8 and 2), no
 * flow control, modem lines ignored. Every byte value passes unchanged in both directions (NUL, CR,
 * 0xFF, XON/XOFF). Parity and framing errors and line breaks are detected and reported as a line
 * error instead of being passed on as data. A pseudo-terminal keeps the rate, the stop bits and
 * PARODD, but always runs 8 bits and clears PARENB, so a peer on one cannot tell 'e' from 'n'.
 *
 * Port names: a device path such as "/dev/ttyUSB0" or a pseudo-terminal; "COMn" (any case, an
 * optional trailing ':') stands for "/dev/ttyS" followed by n - 1.
 *
 * Baud rates: the standard rates from 50 to 4000000; any other value (0 included) runs the line at
 * 9600, as the controller's own rate code does, and LGETBAUDRATE then reports 9600.
 *
 * Time-outs, in milliseconds (negative values count as 0):
 *   - character time-out: the longest wait for the next byte of a read (for the first byte too);
 *   - string time-out: the longest a whole read may take; for writes, the longest the line may stall
 *     without taking a byte.
 *   A reply cut short therefore ends after one character time-out, a peer that trickles bytes after
 *   one string time-out.
 *
 * Results of the reads:
 *    0  complete (count bytes, or the end character arrived)
 *   -1  time-out: nothing or too little arrived in time (the bytes that did arrive are in the buffer)
 *   -2  link lost: the port is not open, the device went away or reported an error (a hang-up or
 *       an I/O error closes the port at once, so that the device is free for its next plug-in;
 *       IOPENPORT opens it again)
 *   -3  bad argument (null buffer, negative count, maximum below 1)
 *    1  too long: the maximum was reached without the end character
 *    2  line error: parity, framing or break seen in the data read
 *
 * Stale input: every IWRITESTRING first discards whatever was received and not yet read, so a
 * command's reply never starts with the leftovers of an earlier exchange. IWRITEBYTE (the ACK or NAK
 * that answers a record) keeps the input.
 *
 * Log hook: called with the lock held, so its calls never overlap; one line of text per call.
 *   Traffic lines:
 *     - text written by IWRITESTRING (length 0): the text as written, e.g. "102\r";
 *     - text read by IREADSTRINGENDE: the characters received, end character included, e.g. "1020\r"
 *       (also the part that arrived before a time-out);
 *     - a transfer record read by IREADSTRINGANZAHL (18 bytes): 36 hexadecimal digits and "\n", which
 *       the tool's hook spaces into groups of four bytes;
 *     - one byte written by IWRITEBYTE: ">=:06\r\n"; one byte read: "<=:06\r\n";
 *     - other reads of a count: "<" followed by the bytes as hexadecimal digits and "\n";
 *     - binary writes (length > 0) are not logged: the tool's record sender logs its records itself.
 *     In text lines, bytes outside printable ASCII other than CR, LF and tab appear as "<XX>".
 *   Event lines: '?' as first or second character, a text, ':' and a hexadecimal number, "\r\n"
 *   (the monitor shows the number in decimal beside the text), for instance
 *     "?open /dev/ttyUSB0 8E2 baud:2580" (9600), "?close /dev/ttyUSB0 result:0", "?baud:4B00",
 *     "?stale input discarded, bytes:5", "<?time-out, bytes received:2", "<?too long, bytes:4F",
 *     "<?line error, bytes:5", "<?link lost, bytes received:0", ">?write failed, bytes written:0".
 */
#ifndef LNKDRV_LNKDRV_H
#define LNKDRV_LNKDRV_H

#if defined(__GNUC__)
#define LNKDRV_API __attribute__((visibility("default")))
#else
#define LNKDRV_API
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    /* Receives one zero-terminated log line; the result is not used. */
    typedef int (*LnkLogHook)(const char* line);

    /* Port name, baud rate, parity 'n', 'e' or 'o' (any case; anything else gives 'e'), data bits 5 to 8
     * (else 8), stop bits 1 or 2 (else 2), character and string time-out, log hook or null. Applied at
     * once to an open port, except the port name, which the next IOPENPORT uses. */
    LNKDRV_API void ISETPARAMETER(const char* port, long baud, char parity, int dataBits, int stopBits,
                                  long charTimeoutMs, long stringTimeoutMs, LnkLogHook hook);

    /* 0 open; -1 the device cannot be opened (another reason than those below); -2 it is not a serial
     * line; -3 it refuses the line settings; -4 no port name set; -5 no such device; -6 no permission
     * to open it; -7 another program holds it (its exclusive mode or a lock on it). On a port already
     * open it applies the settings again. The open port is locked (flock) for as long as it is open,
     * as other serial programs do. */
    LNKDRV_API int IOPENPORT(void);

    /* 0 closed (also when no port was open), -1 the system reported an error (the port is closed all
     * the same). Output still queued is given the time the line needs to send it, then dropped. */
    LNKDRV_API int ICLOSEPORT(void);

    /* Writes one byte without discarding input. 0 written, -1 failure. */
    LNKDRV_API int IWRITEBYTE(char c);

    /* Writes length bytes, or with length 0 the zero-terminated text. Discards stale input first.
     * 0 written, -1 failure (port not open, line stalled, device gone, bad argument). */
    LNKDRV_API int IWRITESTRING(const char* buffer, int length);

    /* Reads exactly count bytes into buffer (not zero-terminated: a record buffer of 18 bytes holds
     * 18 bytes). Results as above. */
    LNKDRV_API int IREADSTRINGANZAHL(char* buffer, int count);

    /* Reads up to and including the end character, at most maximum characters; the buffer must hold
     * maximum + 1 bytes, as the characters received are always zero-terminated. Results as above. */
    LNKDRV_API int IREADSTRINGENDE(char* buffer, int maximum, char end);

    LNKDRV_API void SETTIMEOUTCHAR(long milliseconds);
    LNKDRV_API void SETTIMEOUTSTRING(long milliseconds);

    /* Applied at once when the port is open (after the queued output has gone out). */
    LNKDRV_API void SETBAUDRATE(long baud);

    LNKDRV_API long LGETTIMEOUTCHAR(void);
    LNKDRV_API long LGETTIMEOUTSTRING(void);
    LNKDRV_API long LGETBAUDRATE(void);

    /* Pointer types for the entry points as the tool resolves them by name. */
    typedef void (*PFN_ISETPARAMETER)(const char*, long, char, int, int, long, long, LnkLogHook);
    typedef int (*PFN_IOPENPORT)(void);
    typedef int (*PFN_ICLOSEPORT)(void);
    typedef int (*PFN_IWRITEBYTE)(char);
    typedef int (*PFN_IWRITESTRING)(const char*, int);
    typedef int (*PFN_IREADSTRINGANZAHL)(char*, int);
    typedef int (*PFN_IREADSTRINGENDE)(char*, int, char);
    typedef void (*PFN_SETTIMEOUTCHAR)(long);
    typedef void (*PFN_SETTIMEOUTSTRING)(long);
    typedef void (*PFN_SETBAUDRATE)(long);
    typedef long (*PFN_LGETTIMEOUTCHAR)(void);
    typedef long (*PFN_LGETTIMEOUTSTRING)(void);
    typedef long (*PFN_LGETBAUDRATE)(void);

#ifdef __cplusplus
}
#endif

/* Result codes of the reads and of IOPENPORT. */
#define LNK_OK 0
#define LNK_TIMEOUT (-1)
#define LNK_LINK_LOST (-2)
#define LNK_BAD_ARGUMENT (-3)
#define LNK_TOO_LONG 1
#define LNK_LINE_ERROR 2

#define LNK_OPEN_FAILED (-1)
#define LNK_OPEN_NOT_A_SERIAL_LINE (-2)
#define LNK_OPEN_SETTINGS_REFUSED (-3)
#define LNK_OPEN_NO_PORT (-4)
#define LNK_OPEN_NO_DEVICE (-5)
#define LNK_OPEN_NO_PERMISSION (-6)
#define LNK_OPEN_IN_USE (-7)

#endif
