// Test helper: runs a program under ptrace and sends it a signal as it enters
// a chosen system call, the way a kill (or any signal) can come at any point
// of a run: the call so many calls after the first one of a given number.
// Where this process may not trace its children, nothing runs.
#pragma once

#include "support/SystemCallTracer.h"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace test_support {

struct SignalledRun {
  bool traced = false;    // the program ran under ptrace
  bool signalled = false; // it reached the call and got the signal there
  int exitCode = -1;      // -1 when it did not exit normally
  int termSignal = 0;     // the signal that ended it, if one did
};

// Runs the program (its words after its name) with the environment in the
// directory, its standard streams on /dev/null (standard error on the file
// named, when one is) and the file-size limit given, and sends it the signal
// as it enters the call that comes `after` calls after its first call
// numbered `first` (0: that call itself). A signal that it handles comes
// once the call has run; SIGKILL ends it before.
inline SignalledRun runWithSignalAtCall(const std::string &program, const std::vector<std::string> &words,
                                        const std::vector<std::string> &environment,
                                        const std::string &directory, long first, unsigned after, int signal,
                                        rlim_t fileSizeLimit = RLIM_INFINITY,
                                        const std::string &standardError = "/dev/null") {
  SignalledRun run;
  bool counting = false;
  unsigned count = 0;
  const TracedRun traced = traceSystemCalls(
      program, words, environment, directory,
      [&](pid_t pid, const __ptrace_syscall_info &info) {
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
          return;
        counting = counting || static_cast<long>(info.entry.nr) == first;
        if (counting && !run.signalled && count++ == after) {
          run.signalled = true;
          ::kill(pid, signal);
        }
      },
      "", standardError, fileSizeLimit);
  run.traced = traced.traced;
  run.exitCode = traced.exitCode;
  run.termSignal = traced.termSignal;
  return run;
}

} // namespace test_support
