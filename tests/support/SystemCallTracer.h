// Test helper: runs a program under ptrace and stops it at the entry and the
// exit of each of its system calls, where a caller can send it a signal or
// change the call. Signals on their way to the program reach it. Where this
// process may not trace its children, nothing runs.
#pragma once

#include "support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

struct TracedRun {
  bool traced = false; // the program ran under ptrace
  int exitCode = -1;   // -1 when it did not exit normally
  int termSignal = 0;  // the signal that ended it, if one did
};

// Runs the program (its words after its name) with the environment in the
// directory, its standard input on /dev/null, its standard output and error
// on the files named (/dev/null for an empty name) and the file-size limit
// given, and calls atCall at each stop of a system call with the program's
// pid and what the stop is.
inline TracedRun traceSystemCalls(const std::string &program, const std::vector<std::string> &words,
                                  const std::vector<std::string> &environment, const std::string &directory,
                                  const std::function<void(pid_t, const __ptrace_syscall_info &)> &atCall,
                                  const std::string &standardOutput = "",
                                  const std::string &standardError = "/dev/null",
                                  rlim_t fileSizeLimit = RLIM_INFINITY) {
  StartVectors start(program, words, environment);
  TracedRun run;
  const pid_t pid = ::fork();
  if (pid < 0)
    return run;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const auto openOutput = [&](const std::string &name) {
      const int fd = name.empty() ? -1 : ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      return fd >= 0 ? fd : null;
    };
    ::dup2(null, STDIN_FILENO);
    ::dup2(openOutput(standardOutput), STDOUT_FILENO);
    ::dup2(openOutput(standardError), STDERR_FILENO);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = fileSizeLimit;
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::chdir(directory.c_str()) != 0 ||
        ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      ::_exit(127);
    ::execve(program.c_str(), start.argv.data(), start.envp.data());
    ::_exit(127);
  }
  int status = 0;
  // The stop at the program's start, then its calls one by one.
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return run;
  }
  run.traced = true;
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
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void *>(sizeof info), &info) > 0)
      atCall(pid, info);
  }
  return run;
}

} // namespace test_support
