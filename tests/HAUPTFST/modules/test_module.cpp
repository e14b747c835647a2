// A test module as the kit's resource database names it: its init_test_func answers what
// TAM_TEST_MODULE_RESULT says (1 when unset).
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int init_test_func()
{
    const char* r = std::getenv("TAM_TEST_MODULE_RESULT");
    return r ? std::atoi(r) : 1;
}
