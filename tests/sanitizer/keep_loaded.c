/* Preloaded into the sanitizer runs: dlclose keeps libraries mapped, so a leak report at exit
   can still name the module (Mesa's driver, libGLX) whose code made the allocation. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
