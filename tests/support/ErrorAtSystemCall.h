// Test helper: runs a program under ptrace and makes one of its system calls
// fail with a chosen error, as a failing disk, a file system that goes away
// or an interrupted call would: the call is not made, and the program sees
// the error. The call is either the one of a given number that comes so many
// calls of that number after the program's first call of another given
// number (a point in its run, such as its first lock), or, from such a point
// on, the first opening of a given file or the first read of it. Where this
// process may not trace its children, or on a machine other than x86-64,
// nothing runs.
#pragma once

#include "support/SystemCallTracer.h"

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <sys/user.h>
#include <vector>

namespace test_support {

struct FailedCallRun {
  bool traced = false; // the program ran under ptrace
  bool failed = false; // it reached the call, which failed
  int exitCode = -1;   // -1 when it did not exit normally
  int termSignal = 0;  // the signal that ended it, if one did
};

// Chooses the call to fail: called at every stop of a call, at its entry
// and at its exit, once the program made its first call of the number that
// the run starts from, and true at the entry of the call that is to fail.
using CallChoice = std::function<bool(pid_t, const __ptrace_syscall_info &)>;

// Runs the program (its words after its name) with the environment in the
// directory, its standard input on /dev/null and its standard output and
// error on the files named, and fails the first call that the choice picks
// from its first call numbered `first` on with the error.
inline FailedCallRun
runWithChosenCallFailed(const std::string &program, const std::vector<std::string> &words,
                        const std::vector<std::string> &environment, const std::string &directory, long first,
                        const CallChoice &choose, int error, const std::string &standardOutput,
                        const std::string &standardError) {
  FailedCallRun run;
#if defined(__x86_64__)
  bool counting = false;
  bool failing = false; // the failed call's exit is next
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
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
          counting = counting || static_cast<long>(info.entry.nr) == first;
        if (!counting || run.failed || !choose(pid, info) || info.op != PTRACE_SYSCALL_INFO_ENTRY)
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
  (void)program, (void)words, (void)environment, (void)directory, (void)first, (void)choose, (void)error,
      (void)standardOutput, (void)standardError;
#endif
  return run;
}

// Fails the program's call numbered `call` that comes `after` calls of that
// number after its first call numbered `first` (0: the first such call from
// there on) with the error.
inline FailedCallRun runWithFailedCall(const std::string &program, const std::vector<std::string> &words,
                                       const std::vector<std::string> &environment,
                                       const std::string &directory, long first, long call, unsigned after,
                                       int error, const std::string &standardOutput,
                                       const std::string &standardError) {
  unsigned count = 0;
  return runWithChosenCallFailed(
      program, words, environment, directory, first,
      [&](pid_t, const __ptrace_syscall_info &info) {
        return info.op == PTRACE_SYSCALL_INFO_ENTRY && static_cast<long>(info.entry.nr) == call &&
               count++ == after;
      },
      error, standardOutput, standardError);
}

#if defined(__x86_64__)
// The string at the address in the traced process, as far as its end or the
// limit.
inline std::string tracedString(pid_t pid, unsigned long long address, std::size_t limit = 4096) {
  std::string text;
  while (text.size() < limit) {
    errno = 0;
    const long word =
        ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void *>(address + text.size()), nullptr);
    if (errno != 0)
      break;
    const char *bytes = reinterpret_cast<const char *>(&word);
    for (std::size_t i = 0; i < sizeof word; ++i) {
      if (bytes[i] == '\0')
        return text;
      text += bytes[i];
    }
  }
  return text;
}
#endif

// Fails, from the program's first call numbered `first` on, its first opening
// of the file at the path (`call` SYS_openat), or its first read of the file
// once opened from there on (`call` SYS_read), with the error, as strace's
// -P <path> -e inject=<call>:error=<error>:when=1 would.
inline FailedCallRun runWithFailedFileCall(const std::string &program, const std::vector<std::string> &words,
                                           const std::vector<std::string> &environment,
                                           const std::string &directory, long first, const std::string &path,
                                           long call, int error, const std::string &standardOutput,
                                           const std::string &standardError) {
#if defined(__x86_64__)
  bool opening = false; // an opening of the file, whose descriptor its exit gives
  std::set<unsigned long long> open;
  return runWithChosenCallFailed(
      program, words, environment, directory, first,
      [&](pid_t pid, const __ptrace_syscall_info &info) {
        if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
          if (opening && info.exit.rval >= 0)
            open.insert(static_cast<unsigned long long>(info.exit.rval));
          opening = false;
          return false;
        }
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
          return false;
        const long number = static_cast<long>(info.entry.nr);
        if (number == SYS_close)
          open.erase(info.entry.args[0]);
        if (number == SYS_read)
          return call == SYS_read && open.count(info.entry.args[0]) != 0;
        if (number != SYS_openat || tracedString(pid, info.entry.args[1]) != path)
          return false;
        // A failed opening gives no descriptor.
        opening = call != SYS_openat;
        return call == SYS_openat;
      },
      error, standardOutput, standardError);
#else
  (void)path, (void)call;
  return runWithChosenCallFailed(program, words, environment, directory, first, nullptr, error,
                                 standardOutput, standardError);
#endif
}

} // namespace test_support
