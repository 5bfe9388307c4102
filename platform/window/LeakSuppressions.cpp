// Leaks the sanitizer build must not count as ours. SDL opens the session bus while it probes for
// a display, and libdbus keeps a buffer for the life of the process, so a run that finds no display
// (the fallback to headless) ends with one block it never frees. The list is compiled in, so the
// programs and the tests need no environment to run clean.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
