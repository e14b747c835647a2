// A library that is no plug-in of ours: it lacks the entry points, so the tool refuses it. Its
// initialisation would leave a mark the test could see.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void iInitDLL(void*)
{
    if (const char* path = std::getenv("TAM_PLUGIN_REPORT"))
        if (std::FILE* f = std::fopen(path, "a"))
        {
            std::fputs("not-a-plugin initialised\n", f);
            std::fclose(f);
        }
}

extern "C" __attribute__((visibility("default"))) int some_other_entry()
{
    return 42;
}
