// A plug-in of our own for the tests: it reports what it received and what the host callbacks
// answered into the file named by TAM_PLUGIN_REPORT, one line per call.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HAUPTFST/app/plugin_api.h"

namespace
{
TamPluginHost g_host{};
int g_inits = 0;

void report(const char* line)
{
    const char* path = std::getenv("TAM_PLUGIN_REPORT");
    if (!path)
        return;
    if (std::FILE* f = std::fopen(path, "a"))
    {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) void iInitDLL(TamPluginHost host)
{
    g_host = host;
    ++g_inits;
}

extern "C" __attribute__((visibility("default"))) void fnPlugin_1(TamPluginHost host)
{
    // the version query straight on the line, as a plug-in talks to the controller
    char command[] = "102\r";
    const int wrote = host.HostWriteString(command);
    char reply[80] = {};
    const int read = host.HostReadString(reply, 79, '\r');
    if (char* cr = std::strchr(reply, '\r'))
        *cr = 0;
    const char* project = host.HostBeepProjectPath();
    char line[400];
    std::snprintf(line, sizeof line, "one inits=%d same=%d write=%d read=%d reply=%s project=%s", g_inits,
                  host.HostWriteString == g_host.HostWriteString ? 1 : 0, wrote, read, reply,
                  project ? project : "(none)");
    report(line);
}

extern "C" __attribute__((visibility("default"))) void fnPlugin_2(TamPluginHost host, const char* arg)
{
    char line[200];
    std::snprintf(line, sizeof line, "two arg=%s firmware=%d", arg ? arg : "(null)",
                  host.HostDownloadFirmware(0, 5, 1, "none"));
    report(line);
}

extern "C" __attribute__((visibility("default"))) void iExecute(long parameter)
{
    char line[80];
    std::snprintf(line, sizeof line, "execute parameter=%ld", parameter);
    report(line);
}
