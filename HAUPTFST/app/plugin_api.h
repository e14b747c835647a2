/* What a plug-in library sees of the tool: the nine host callbacks, passed by value as one
 * structure, and the entry points the tool looks for. A plug-in is listed in the settings
 * section "PLUGINS" as  name="path","menu text",type  and is loaded only from the program
 * directory (a bare or relative name) or from the full path written there. Plain C, so a
 * plug-in can be built without the tool's headers beyond this one. */
#ifndef TAMSIO_PLUGIN_API_H
#define TAMSIO_PLUGIN_API_H

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct TamPluginHost
    {
        int (*HostWriteByte)(char c);                           /* one byte to the line; -1 when not online */
        int (*HostReadByte)(char* buffer);                      /* one byte from the line */
        int (*HostWriteString)(char* text);                     /* a zero-terminated text to the line */
        int (*HostReadString)(char* buffer, int max, char end); /* up to `end` or `max` characters */
        void (*HostOpenProject)(const char* path);
        void (*HostRelink)(void);                 /* rebuilds the link; polling stays paused */
        const char* (*HostBeepProjectPath)(void); /* beeps; the open project's file or null */
        int (*HostDownloadProgram)(int number);   /* the project's compiled program; 0 done */
        int (*HostDownloadFirmware)(int port, int kind, int mode, const char* file); /* 0 done */
    } TamPluginHost;

    /* Entry points, looked up by these names:
     *   void fnPlugin_1(TamPluginHost host);                  type 1 ("_fnPlugin_1" is taken as well)
     *   void fnPlugin_2(TamPluginHost host, const char* arg); type 2, called with "NIX"
     *   void iInitDLL(TamPluginHost host);                    optional, called once when loaded
     *   void iExecute(long parameter);                        optional, events sent to the main window */
    typedef void (*TamPluginEntry1)(TamPluginHost host);
    typedef void (*TamPluginEntry2)(TamPluginHost host, const char* arg);
    typedef void (*TamPluginInit)(TamPluginHost host);
    typedef void (*TamPluginExecute)(long parameter);

    /* Firmware kinds of HostDownloadFirmware: 1 master, 2 slave, 3 CANopen, 4 DeviceNet. */

#ifdef __cplusplus
}
#endif

#endif
