// Force-included into every program Tavrin builds, after the prelude; it
// shifts no line of the listing and includes no header, so a listing gets
// no name it did not include itself.
//
// A fatal signal (a crash, a division by zero, a limit) first flushes the
// program's standard output, so that nothing it printed is lost, a line
// without its end included. When it finds the program's memory at the
// limit Tavrin set (or an allocation that has just failed for want of
// memory), the program leaves a note, .tavrin-out-of-memory, in the folder
// it started in, for Tavrin to say so; then it ends by that signal, as it
// would have. A program stepped through (TAVRIN_STEPPED, defined by Tavrin
// before this file) has its standard output unbuffered: what a line
// prints, a prompt without a line end too, shows at the pause after it.
// (Unbuffered output costs a program that prints piece by piece several
// times its time; stepping is paced by the learner.)
//
// A program built with run-time checks (TAVRIN_CHECKED) leaves the
// signals the checks handle (SIGSEGV, SIGBUS, SIGFPE, SIGABRT) to them, so
// that their report names the line; the checks flush its standard output
// before they end it. Its memory is watched by Tavrin, not limited here.
#pragma once
#if defined(__linux__)
namespace tavrin_start {
// The C++ runtime's std::set_terminate, by its linker name.
typedef void (*Terminate)();
Terminate setTerminate(Terminate) noexcept __asm__("_ZSt13set_terminatePFvvE");

extern "C" {
typedef void (*Handler)(int);
struct File;
struct Limit {
    unsigned long current, maximum;
};
extern File *standardOutput __asm__("stdout");
int setBuffering(File *, char *, int, unsigned long) noexcept __asm__("setvbuf");
int flush(File *) __asm__("fflush");
Handler onSignal(int, Handler) noexcept __asm__("signal");
int raiseSignal(int) noexcept __asm__("raise");
int *errorNumber() noexcept __asm__("__errno_location");
int getLimit(int, Limit *) noexcept __asm__("getrlimit");
char *workingFolder(char *, unsigned long) noexcept __asm__("getcwd");
int openFile(const char *, int, ...) __asm__("open");
long readFile(int, void *, unsigned long) __asm__("read");
int closeFile(int) __asm__("close");
#ifdef TAVRIN_CHECKED
void setDeathCallback(void (*)()) noexcept __asm__("__sanitizer_set_death_callback");
#endif
}

static char note[4096];
static Terminate runtimeTerminate;

// An exception nobody caught: what the program printed comes before the
// runtime's last words on it.
static void terminate()
{
    flush(standardOutput);
    if (runtimeTerminate)
        runtimeTerminate();
    raiseSignal(6); // SIGABRT, as the runtime ends it
}

// The peak of the program's address space, in KiB, from the system.
static unsigned long peakKiB()
{
    static char status[4096];
    const int fd = openFile("/proc/self/status", 0 /* O_RDONLY */);
    if (fd < 0)
        return 0;
    long size = 0;
    for (long n; size < long(sizeof status) - 1 && (n = readFile(fd, status + size, sizeof status - 1 - size)) > 0;)
        size += n;
    closeFile(fd);
    status[size < 0 ? 0 : size] = 0;
    for (const char *p = status; *p; ++p) {
        if ((p == status || p[-1] == '\n') && p[0] == 'V' && p[1] == 'm' && p[2] == 'P' && p[3] == 'e' && p[4] == 'a'
            && p[5] == 'k' && p[6] == ':') {
            unsigned long kib = 0;
            for (p += 7; *p == ' ' || *p == '\t'; ++p) {
            }
            for (; *p >= '0' && *p <= '9'; ++p)
                kib = kib * 10 + unsigned(*p - '0');
            return kib;
        }
    }
    return 0;
}

static void fatal(int signal)
{
    const int error = *errorNumber();
    flush(standardOutput);
    const bool memory = signal == 11 || signal == 7 || signal == 6;
    bool full = memory && error == 12; // ENOMEM: an allocation has just failed
    Limit space{};
    if (memory && !full && getLimit(9 /* RLIMIT_AS */, &space) == 0 && space.current != ~0UL) {
        // An allocation that no longer fits fails short of the limit by
        // its own size.
        full = peakKiB() >= (space.current - space.current / 16) / 1024;
    }
    if (full && note[0]) {
        const int fd = openFile(note, 01 | 0100 | 01000 /* O_WRONLY | O_CREAT | O_TRUNC */, 0600);
        if (fd >= 0)
            closeFile(fd);
    }
    *errorNumber() = error;
    onSignal(signal, nullptr); // SIG_DFL
    raiseSignal(signal);
}

#ifdef TAVRIN_CHECKED
static void flushAtDeath() { flush(standardOutput); }
#endif

__attribute__((constructor(101))) static void start()
{
#ifdef TAVRIN_STEPPED
    setBuffering(standardOutput, nullptr, 2 /* _IONBF */, 0);
#endif
    static const char name[] = "/.tavrin-out-of-memory";
    if (workingFolder(note, sizeof note - sizeof name)) {
        char *end = note;
        while (*end)
            ++end;
        for (unsigned i = 0; i < sizeof name; ++i)
            end[i] = name[i];
    } else {
        note[0] = 0;
    }
    runtimeTerminate = setTerminate(terminate);
#ifdef TAVRIN_CHECKED
    setDeathCallback(flushAtDeath);
    static const int fatalSignals[] = {4 /* SIGILL */, 25 /* SIGXFSZ */, 24 /* SIGXCPU */};
#else
    static const int fatalSignals[] = {11 /* SIGSEGV */, 7 /* SIGBUS */, 6 /* SIGABRT */, 8 /* SIGFPE */,
                                       4 /* SIGILL */, 25 /* SIGXFSZ */, 24 /* SIGXCPU */};
#endif
    for (const int s : fatalSignals)
        onSignal(s, fatal);
}
} // namespace tavrin_start
#endif
