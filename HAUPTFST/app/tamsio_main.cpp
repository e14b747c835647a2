// The process entry: the kit up, the argument vector, the optional test module, the application.
#include <cstdlib>
#include <cstring>
#include <string>

#include "HAUPTFST/app/katamsio.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"

int main(int argc, char** argv)
{
    return RunGuarded(
        [argc, argv]
        {
            if (!GwInitApplication(argc, argv))
                return 1;
            // the system's own argument vector: heap copies, the program path first
            static char* args[128];
            int n = 0;
            for (int i = 0; i < argc && n < 127; ++i)
                if (i == 0 || *argv[i]) // an empty argument is no argument of its own
                    args[n++] = strdup(argv[i]);
            args[n] = nullptr;
            RunTestModule();
            int rc = ApplicationMain(n, args);
            for (int i = 0; i < n; ++i)
                std::free(args[i]);
            GwCleanupApplication();
            return rc;
        });
}
