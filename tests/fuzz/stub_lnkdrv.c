/* A serial driver that goes nowhere: the reply fuzzer loads it as LNKDRV32.DLL and then replaces
 * the read and write entry points with its scripted line. */
void ISETPARAMETER(const char* p, long b, char c, int d, int s, long t1, long t2, int (*log)(const char*))
{
    (void)p, (void)b, (void)c, (void)d, (void)s, (void)t1, (void)t2, (void)log;
}
static long g_ch = 100, g_str = 100, g_baud = 9600;
int IOPENPORT(void)
{
    return 0;
}
int ICLOSEPORT(void)
{
    return 0;
}
int IWRITEBYTE(char c)
{
    (void)c;
    return 0;
}
int IWRITESTRING(const char* s, int n)
{
    (void)s, (void)n;
    return 0;
}
int IREADSTRINGANZAHL(char* b, int n)
{
    (void)n;
    b[0] = 0;
    return -1;
}
int IREADSTRINGENDE(char* b, int n, char e)
{
    (void)n, (void)e;
    b[0] = 0;
    return -1;
}
void SETTIMEOUTCHAR(long v)
{
    g_ch = v;
}
void SETTIMEOUTSTRING(long v)
{
    g_str = v;
}
void SETBAUDRATE(long v)
{
    g_baud = v;
}
long LGETTIMEOUTCHAR(void)
{
    return g_ch;
}
long LGETTIMEOUTSTRING(void)
{
    return g_str;
}
long LGETBAUDRATE(void)
{
    return g_baud;
}
