// Test helper: runs a program under ptrace and makes one of its system calls
// fail with a chosen error, as a failing disk, a file system that goes away
// or an interrupted call would: the call is not made, and the program sees
// the error. The call is the one of a given number that comes so many calls
// of that number after the program's first call of another given number (a
// point in its run, such as its first lock). Where this process may not
// trace its children, or on a machine other than x86-64, nothing runs.
#pragma once

#include "support/SystemCallTracer.h"

#include <string>
#include <sys/user.h>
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
  bool counting = false;
  bool failing = false; // the failed call's exit is next
  unsigned count = 0;
  const TracedRun traced = traceSystemCalls(
      program, words, environment, directory,
      [&](pid_t pid, const __ptrace_syscall_info &info) {
        user_regs_struct registers{};
        if (info.op == PTRACE_SYSCALL_INFO_EXIT && failing) {
          // The call that was not made returns the error.
          failing = false;
          if (::ptrace(PTRACE_GETREGS, pid, nullptr, &registers) == 0) {
            registers.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
          }
          return;
        }
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
          return;
        const long number = static_cast<long>(info.entry.nr);
        counting = counting || number == first;
        if (!counting || number != call || run.failed || count++ != after)
          return;
        // No call is made in its place.
        if (::ptrace(PTRACE_GETREGS, pid, nullptr, &registers) == 0) {
          registers.orig_rax = static_cast<unsigned long long>(-1);
          if (::ptrace(PTRACE_SETREGS, pid, nullptr, &registers) == 0)
            run.failed = failing = true;
        }
      },
      standardOutput, standardError);
  run.traced = traced.traced;
  run.exitCode = traced.exitCode;
  run.termSignal = traced.termSignal;
#else
  (void)program, (void)words, (void)environment, (void)directory, (void)first, (void)call, (void)after,
      (void)error, (void)standardOutput, (void)standardError;
#endif
  return run;
}

} // namespace test_support
