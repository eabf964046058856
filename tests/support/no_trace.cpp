// Stands in for gdb on a system that forbids tracing (a sandbox without
// ptrace): runs the real gdb from the PATH, with the given arguments, where
// the ptrace system call fails with EPERM for gdb and everything it starts.
// `tavrin-test-no-trace --can` only says (exit status 0) whether the
// filter can be set here.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ptrace, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("seccomp");
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--can") == 0)
        return 0;
    argv[0] = const_cast<char *>("gdb");
    execvp("gdb", argv);
    std::perror("gdb");
    return 127;
}
