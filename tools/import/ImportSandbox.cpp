#include "ImportSandbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool limit(int resource, rlim_t soft, rlim_t hard, SandboxOutcome& outcome, const char* what)
{
    const rlimit value {soft, hard};
    if (setrlimit(resource, &value) == 0)
        return true;
    outcome.error = std::string("cannot limit ") + what + ": " + std::strerror(errno);
    return false;
}

bool applyLimits(const SandboxLimits& limits, SandboxOutcome& outcome)
{
    const rlim_t cpu = static_cast<rlim_t>(limits.cpuSeconds);
#if !defined(ELDVARRA_SANITIZED)
    // AddressSanitizer reserves terabytes of address space for its shadow; under it the memory
    // limit would stop the process before it starts, so sanitizer builds go without it.
    const rlim_t bytes = static_cast<rlim_t>(limits.memoryMegabytes) * 1024 * 1024;
    if (!limit(RLIMIT_AS, bytes, bytes, outcome, "memory"))
        return false;
#endif
    // SIGXCPU at the soft limit, a kill one second later should it be caught.
    // No core file of a crash: the viewer only needs to know that it happened.
    return limit(RLIMIT_CPU, cpu, cpu + 1, outcome, "processor time") && limit(RLIMIT_CORE, 0, 0, outcome, "core files");
}

// Read access beneath the folder; everything else Landlock knows of is refused. False without
// an error where the kernel has no Landlock.
bool confineReads(const std::string& folder, SandboxOutcome& outcome)
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return true;
    landlock_ruleset_attr ruleset {};
    ruleset.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
        | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR
        | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
        | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
        | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    const int rules = static_cast<int>(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (rules < 0) {
        outcome.error = std::string("cannot make the read rules: ") + std::strerror(errno);
        return false;
    }
    const int directory = ::open(folder.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY);
    bool ok = directory >= 0;
    if (ok) {
        landlock_path_beneath_attr beneath {};
        beneath.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        beneath.parent_fd = directory;
        ok = syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
        ::close(directory);
    }
    ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    if (!ok)
        outcome.error = "cannot confine reads to " + folder + ": " + std::strerror(errno);
    ::close(rules);
    outcome.landlocked = ok;
    return ok;
}

bool allow(scmp_filter_ctx filter, int call)
{
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
}

bool filterCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr)
        return false;
    bool ok = true;
    // Reading, looking at files and folders, allocating, ending.
    for (int call : {SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(pread64), SCMP_SYS(close), SCMP_SYS(fstat),
             SCMP_SYS(newfstatat), SCMP_SYS(statx), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(lseek),
             SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(getdents64),
             SCMP_SYS(getcwd), SCMP_SYS(readlink), SCMP_SYS(readlinkat), SCMP_SYS(fcntl), SCMP_SYS(mmap),
             SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(mprotect),
             SCMP_SYS(futex), SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
             SCMP_SYS(clock_nanosleep), SCMP_SYS(sched_yield), SCMP_SYS(getrandom), SCMP_SYS(getpid),
             SCMP_SYS(gettid), SCMP_SYS(tgkill), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
             SCMP_SYS(rt_sigaction), SCMP_SYS(sigaltstack), SCMP_SYS(getrlimit), SCMP_SYS(prlimit64),
             SCMP_SYS(sched_getaffinity), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        ok = ok && allow(filter, call);
#if defined(ELDVARRA_SANITIZED)
    // The sanitizers' runtime tells whether memory can be read by writing it into a pipe of its
    // own; refused, every check of an object's type reports a fault that is not there.
    for (int call : {SCMP_SYS(pipe), SCMP_SYS(pipe2), SCMP_SYS(write), SCMP_SYS(writev)})
        ok = ok && allow(filter, call);
#else
    // Writes only to the result (standard output) and the error stream.
    for (int call : {SCMP_SYS(write), SCMP_SYS(writev)}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, STDOUT_FILENO)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)) == 0;
    }
#endif
    // Files opened for reading only: no write access, no creating, truncating or appending.
    const scmp_datum_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
    // clone3 takes its flags in memory the filter cannot see; refused as absent, it sends the
    // C library back to clone, which the default refuses like every other new process or thread.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace

SandboxOutcome enterImportSandbox(const std::string& readableFolder, const SandboxLimits& limits)
{
    SandboxOutcome outcome;
    if (!applyLimits(limits, outcome) || !confineReads(readableFolder, outcome))
        return outcome;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !filterCalls()) {
        outcome.error = std::string("cannot filter system calls: ") + std::strerror(errno);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}
