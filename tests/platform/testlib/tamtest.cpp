// Loaded by the platform tests as "TAMTEST.DLL".
extern "C" int tamtest_answer()
{
    return 42;
}
