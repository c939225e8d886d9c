// Test helper: runs a program under ptrace and makes one of its system calls
// fail with a chosen error, as a failing disk, a file system that goes away
// or an interrupted call would: the call is not made, and the program sees
// the error. The call is the one of a given number that comes so many calls
// of that number after the program's first call of another given number (a
// point in its run, such as its first lock). Where this process may not
// trace its children, or on a machine other than x86-64, nothing runs.
#pragma once

#include "support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

struct FailedCallRun {
  bool traced = false; // the program ran under ptrace
  bool failed = false; // it reached the call, which failed
  int exitCode = -1;   // -1 when it did not exit normally
  int termSignal = 0;  // the signal that ended it, if one did
};

// Runs the program (its words after its name) with the environment in the
// directory, its standard input on /dev/null and its standard output and
// error on the files named, and fails its call numbered `call` that comes
// `after` calls of that number after its first call numbered `first` (0: the
// first such call from there on) with the error.
inline FailedCallRun runWithFailedCall(const std::string &program, const std::vector<std::string> &words,
                                       const std::vector<std::string> &environment,
                                       const std::string &directory, long first, long call, unsigned after,
                                       int error, const std::string &standardOutput,
                                       const std::string &standardError) {
  FailedCallRun run;
#if defined(__x86_64__)
  StartVectors start(program, words, environment);
  const pid_t pid = ::fork();
  if (pid < 0)
    return run;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int out = ::open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out >= 0 ? out : null, STDOUT_FILENO);
    ::dup2(err >= 0 ? err : null, STDERR_FILENO);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::chdir(directory.c_str()) != 0)
      ::_exit(127);
    ::execve(program.c_str(), start.argv.data(), start.envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return run;
  }
  run.traced = true;
  bool counting = false;
  bool failing = false; // the failed call's exit is next
  unsigned count = 0;
  int passOn = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void *>(static_cast<long>(passOn)));
    passOn = 0;
    if (::waitpid(pid, &status, 0) != pid) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (WIFEXITED(status)) {
      run.exitCode = WEXITSTATUS(status);
      break;
    }
    if (WIFSIGNALED(status)) {
      run.termSignal = WTERMSIG(status);
      break;
    }
    if (!WIFSTOPPED(status))
      continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // A signal on its way to the program: it gets it.
      passOn = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void *>(sizeof info), &info) <= 0)
      continue;
    user_regs_struct registers{};
    if (info.op == PTRACE_SYSCALL_INFO_EXIT && failing) {
      // The call that was not made returns the error.
      failing = false;
      if (::ptrace(PTRACE_GETREGS, pid, nullptr, &registers) == 0) {
        registers.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
        ::ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
      }
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    const long number = static_cast<long>(info.entry.nr);
    counting = counting || number == first;
    if (!counting || number != call || run.failed || count++ != after)
      continue;
    // No call is made in its place.
    if (::ptrace(PTRACE_GETREGS, pid, nullptr, &registers) == 0) {
      registers.orig_rax = static_cast<unsigned long long>(-1);
      if (::ptrace(PTRACE_SETREGS, pid, nullptr, &registers) == 0)
        run.failed = failing = true;
    }
  }
#else
  (void)program, (void)words, (void)environment, (void)directory, (void)first, (void)call, (void)after,
      (void)error, (void)standardOutput, (void)standardError;
#endif
  return run;
}

} // namespace test_support
