/*
 * Turns each FatalSignal into the platform's number and installs one handler for those signals and
 * the real-time ones. It also holds signals off, for a scope or until the process ends, and writes
 * to standard error with raw write and writev calls that take no heap and no locks. The handler
 * may call the writers and exitImmediately. The write loops retry after EINTR and give up without
 * a report on any other failure.
 */
#include "platform/Signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// The fatal signals and the real-time ones.
sigset_t fatalSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (FatalSignal signal : allFatalSignals)
    sigaddset(&set, signalNumber(signal));
  // On a platform without real-time signals, first > last and the loop adds nothing.
  const SignalRange realTime = realTimeSignals();
  for (int number = realTime.first; number <= realTime.last; ++number)
    sigaddset(&set, number);
  return set;
}

} // namespace

int signalNumber(FatalSignal signal) {
  switch (signal) {
  case FatalSignal::interrupt:
    return SIGINT;
  case FatalSignal::abort:
    return SIGABRT;
  case FatalSignal::illegalInstruction:
    return SIGILL;
  case FatalSignal::floatingPoint:
    return SIGFPE;
  case FatalSignal::segmentation:
    return SIGSEGV;
  case FatalSignal::terminate:
    return SIGTERM;
  case FatalSignal::hangup:
    return SIGHUP;
  case FatalSignal::quit:
    return SIGQUIT;
  case FatalSignal::cpuTimeLimit:
    return SIGXCPU;
  case FatalSignal::busError:
    return SIGBUS;
  case FatalSignal::trap:
    return SIGTRAP;
  case FatalSignal::badSystemCall:
    return SIGSYS;
  case FatalSignal::user1:
    return SIGUSR1;
  case FatalSignal::user2:
    return SIGUSR2;
  case FatalSignal::alarm:
    return SIGALRM;
  case FatalSignal::virtualAlarm:
    return SIGVTALRM;
  case FatalSignal::profilingAlarm:
    return SIGPROF;
  case FatalSignal::pollable:
    return SIGIO;
  case FatalSignal::powerFailure:
    return SIGPWR;
  case FatalSignal::stackFault:
    return SIGSTKFLT;
  }
  // Reached only for a value outside the enum.
  return 0;
}

SignalRange realTimeSignals() { return {SIGRTMIN, SIGRTMAX}; }

void installFatalSignalHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // While the handler runs, the other fatal and real-time signals wait.
  action.sa_mask = fatalSignalSet();
  // The handler runs once per signal: a second delivery of the same signal during or after it
  // takes the default action.
  action.sa_flags = SA_RESETHAND;
  for (FatalSignal signal : allFatalSignals)
    sigaction(signalNumber(signal), &action, nullptr);
  const SignalRange realTime = realTimeSignals();
  for (int number = realTime.first; number <= realTime.last; ++number)
    sigaction(number, &action, nullptr);
}

HeldSignals::HeldSignals() {
  sigset_t all;
  sigfillset(&all);
  // The mask from before is kept in m_before, so signals that were already held stay held after
  // the destructor restores it.
  sigprocmask(SIG_BLOCK, &all, &m_before);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }

void holdAllSignalsUntilExit() {
  sigset_t held;
  sigfillset(&held);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

void releaseFaultsBeforeExit() {
  sigset_t faults;
  sigemptyset(&faults);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT})
    sigaddset(&faults, signal);
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
}

void ignoreWriteFailureSignals() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGPIPE, SIGXFSZ})
    sigaction(signal, &action, nullptr);
}

void writeToStandardError(const char *bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, bytes, length);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    // A short write advances past what went out and writes the rest.
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void writeToStandardError(const char *text) { writeToStandardError(text, std::strlen(text)); }

void writeLineToStandardError(std::initializer_list<std::string_view> parts) {
  static const char newline = '\n';
  // One more slot than the parts, for the newline; empty parts and any beyond kMostLineParts are
  // left out.
  iovec pieces[kMostLineParts + 1] = {};
  std::size_t count = 0;
  for (const std::string_view part : parts)
    if (!part.empty() && count < kMostLineParts)
      pieces[count++] = {const_cast<char *>(part.data()), part.size()};
  pieces[count++] = {const_cast<char *>(&newline), 1};
  std::size_t next = 0;
  while (next < count) {
    const ssize_t written = ::writev(STDERR_FILENO, pieces + next, static_cast<int>(count - next));
    // A write of nothing ends the loop rather than spinning on it.
    if (written <= 0) {
      if (written < 0 && errno == EINTR)
        continue;
      return;
    }
    auto left = static_cast<std::size_t>(written);
    // Skips the pieces written whole and trims the one cut short. For pieces of 5, 3 and 1 bytes,
    // a write of 6 skips the first and leaves the second at 2 bytes, starting one byte in.
    while (next < count && left >= pieces[next].iov_len)
      left -= pieces[next++].iov_len;
    if (left > 0) {
      pieces[next].iov_base = static_cast<char *>(pieces[next].iov_base) + left;
      pieces[next].iov_len -= left;
    }
  }
}

void writeLineToStandardError(std::string_view text) { writeLineToStandardError({text}); }

void writeNumberToStandardError(unsigned long long number) {
  // 24 places hold the 20 decimal digits of a 64-bit value. They fill from the back, so 305 yields
  // '5', '0', '3' and is written as "305". The do-while writes "0" for zero.
  char digits[24];
  std::size_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  writeToStandardError(digits + first, sizeof digits - first);
}

void exitImmediately(int status) { ::_exit(status); }

const char *buildPlatformName() { return "Linux"; }

} // namespace platform
