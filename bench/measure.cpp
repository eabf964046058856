// Runs one command as a whole process and prints, on one line:
//   <wall ms> <cpu ms> <peak resident KiB>
// Wall time is taken on the monotonic clock from just before the fork to
// the child's exit; CPU time (user + system) and peak resident memory come
// from the kernel's accounting of that child (the same ru_maxrss that GNU
// time reports as %M). The child's output goes to the files given, so
// printing costs nothing on a terminal.
//   tavrin-bench-measure <stdout file> <stderr file> <program> [args...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {
double ms(const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }
double ms(const timespec &t) { return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6; }
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <stdout file> <stderr file> <program> [args...]\n", argv[0]);
        return 2;
    }
    const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) {
        std::perror("open");
        return 2;
    }
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[3], argv + 3);
        std::perror("exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("%.3f %.3f %ld\n", ms(end) - ms(start), ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss);
    if (!WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}
