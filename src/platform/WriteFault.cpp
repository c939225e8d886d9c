/*
 * Keeps one test fault in force for the process and applies it to file streams and to the
 * put-back, sync, journal, read and making-name steps that ask about it. The fault is read from
 * the environment on the first call of faultInForce, and setWriteFault can replace it. Each time
 * it is set, notePutBackFaults copies its flags into sig_atomic_t variables, which the put-back
 * and ForTest queries read. makingLockFailsForTest, unlinkMakingName and pauseForTest read the
 * optional itself. openStreamWithFault wraps a descriptor in a cookie stream whose writes count
 * against bytesBeforeFailure.
 */
#include "platform/WriteFault.h"

#include "platform/Environment.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

// What the put-back faults of the fault in force are, where a signal handler
// can read them.
volatile std::sig_atomic_t cutFails = 0;
volatile std::sig_atomic_t cutSyncFails = 0;
volatile std::sig_atomic_t directorySyncFails = 0;
volatile std::sig_atomic_t stopAfterCut = 0;
volatile std::sig_atomic_t noUnnamedFiles = 0;
volatile std::sig_atomic_t journalSyncFails = 0;
volatile std::sig_atomic_t journalCloseFails = 0;
volatile std::sig_atomic_t journalLookFails = 0;
volatile std::sig_atomic_t readFails = 0;

// A flag becomes 1 only when a fault is present and asks for it, so nullopt clears every flag. The
// flags stay 0 until faultInForce first runs or setWriteFault is called.
void notePutBackFaults(const std::optional<WriteFault> &fault) {
  cutFails = fault && fault->cutFails;
  cutSyncFails = fault && fault->cutSyncFails;
  directorySyncFails = fault && fault->directorySyncFails;
  stopAfterCut = fault && fault->stopAfterCut;
  noUnnamedFiles = fault && fault->noUnnamedFiles;
  journalSyncFails = fault && fault->journalSyncFails;
  journalCloseFails = fault && fault->journalCloseFails;
  journalLookFails = fault && fault->journalLookFails;
  readFails = fault && fault->readFails;
}

// As a function-local static, the environment is read once, on the first call, and the flags are
// set in the same step. setWriteFault assigns through the reference returned here.
std::optional<WriteFault> &faultInForce() {
  static std::optional<WriteFault> fault = [] {
    std::optional<WriteFault> read = writeFaultFromEnvironment();
    notePutBackFaults(read);
    return read;
  }();
  return fault;
}

// A stream that carries a write fault writes straight to its descriptor and
// counts what reached the file.
struct FaultCookie {
  int fd = -1;
  std::uint64_t written = 0;
  WriteFault fault;
};

// allowed is what remains of bytesBeforeFailure, kept at 0 or more by the min. With
// bytesBeforeFailure 10 and 8 already written, a 5-byte write gets allowed 2: it writes 2 bytes,
// sets ENOSPC and returns 2. The next write finds allowed 0 and returns -1. The default UINT64_MAX
// never limits a write.
ssize_t writeWithFault(void *cookie, const char *buffer, std::size_t size) {
  FaultCookie &file = *static_cast<FaultCookie *>(cookie);
  const std::uint64_t allowed =
      file.fault.bytesBeforeFailure - std::min(file.written, file.fault.bytesBeforeFailure);
  if (allowed == 0 && size > 0) {
    errno = ENOSPC;
    return -1;
  }
  // Part of a write may land before the disk is full; the stream then sees a
  // short write, which is an error of the stream.
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, allowed));
  std::size_t done = 0;
  while (done < count) {
    // write may take fewer bytes than asked, so the loop resumes from done. EINTR is retried; any
    // other error reports the bytes already written, or -1 when none were.
    const ssize_t n = ::write(file.fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<std::size_t>(n);
  }
  file.written += done;
  if (done < size)
    errno = ENOSPC;
  return static_cast<ssize_t>(done);
}

int closeWithFault(void *cookie) {
  // The unique_ptr frees the cookie in every case. The descriptor is closed before closeFails is
  // checked, so under that fault it is still closed, and EIO replaces close's result.
  std::unique_ptr<FaultCookie> file(static_cast<FaultCookie *>(cookie));
  const int result = ::close(file->fd);
  if (file->fault.closeFails) {
    errno = EIO;
    return -1;
  }
  return result;
}

#ifdef LYR_TEST_HOOKS
// Reads the words of the variable into the fault: false for a word of
// another kind.
bool readFaultWords(std::string_view words, WriteFault &fault) {
  // Takes one word per turn. "fail-after=10,close-fails" sets bytesBeforeFailure to 10, then
  // closeFails. "close-fails," fails as a list cut short, an empty word falls to the last else,
  // and for repeated words the last number wins.
  while (!words.empty()) {
    const std::size_t comma = words.find(',');
    const std::string_view word = words.substr(0, comma);
    words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
    // A comma with no word after it is a list cut short.
    if (comma != std::string_view::npos && words.empty())
      return false;
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const bool hasNumber = equals != std::string_view::npos;
    std::uint64_t number = 0;
    if (hasNumber) {
      const std::string_view digits = word.substr(equals + 1);
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // from_chars accepts a leading part, so end must reach the last character. "1x" fails here,
      // and so does a value past 64 bits.
      if (error != std::errc() || digits.empty() || end != digits.data() + digits.size())
        return false;
    }
    // Only the three size words take a number; "close-fails=1" is refused.
    if (name == "fail-after" && hasNumber)
      fault.bytesBeforeFailure = number;
    else if (name == "stop-after" && hasNumber)
      fault.bytesBeforeStop = number;
    else if (name == "pause-after" && hasNumber)
      fault.bytesBeforePause = number;
    else if (hasNumber)
      return false;
    else if (name == "close-fails")
      fault.closeFails = true;
    else if (name == "cut-fails")
      fault.cutFails = true;
    else if (name == "cut-sync-fails")
      fault.cutSyncFails = true;
    else if (name == "directory-sync-fails")
      fault.directorySyncFails = true;
    else if (name == "stop-after-cut")
      fault.stopAfterCut = true;
    else if (name == "pause-before-write")
      fault.pauseBeforeWrite = true;
    else if (name == "pause-after-write")
      fault.pauseAfterWrite = true;
    else if (name == "pause-at-exit")
      fault.pauseAtExit = true;
    else if (name == "abort-at-exit")
      fault.abortAtExit = true;
    else if (name == "no-unnamed-files")
      fault.noUnnamedFiles = true;
    else if (name == "journal-sync-fails")
      fault.journalSyncFails = true;
    else if (name == "journal-close-fails")
      fault.journalCloseFails = true;
    else if (name == "making-lock-fails")
      fault.makingLockFails = true;
    else if (name == "making-unlink-fails")
      fault.makingUnlinkFails = true;
    else if (name == "journal-look-fails")
      fault.journalLookFails = true;
    else if (name == "read-fails")
      fault.readFails = true;
    else
      return false;
  }
  return true;
}
#endif

} // namespace

const std::optional<WriteFault> &currentWriteFault() { return faultInForce(); }

void setWriteFault(const std::optional<WriteFault> &fault) {
  faultInForce() = fault;
  notePutBackFaults(fault);
}

// Uses only the flags and system calls. Under cutFails the file is left uncut. Under stopAfterCut,
// SIGKILL follows a successful cut, so no handler or exit code runs.
int truncateForPutBack(int fd, std::uint64_t length) {
  if (cutFails) {
    errno = EPERM;
    return -1;
  }
  if (::ftruncate(fd, static_cast<off_t>(length)) != 0)
    return -1;
  if (stopAfterCut)
    ::kill(::getpid(), SIGKILL);
  return 0;
}

bool unnamedFilesFailForTest() { return noUnnamedFiles != 0; }

bool syncFailsForTest(FaultedSync sync) {
  switch (sync) {
  case FaultedSync::cut:
    return cutSyncFails != 0;
  case FaultedSync::journalDirectory:
    return directorySyncFails != 0;
  case FaultedSync::journal:
    return journalSyncFails != 0;
  }
  return false;
}

bool journalCloseFailsForTest() { return journalCloseFails != 0; }

bool journalLookFailsForTest() { return journalLookFails != 0; }

bool readFailsForTest() { return readFails != 0; }

// Reads the optional itself, so this call can also be the one that reads the environment.
bool makingLockFailsForTest() { return faultInForce() && faultInForce()->makingLockFails; }

int unlinkMakingName(const char *name) {
  if (faultInForce() && faultInForce()->makingUnlinkFails) {
    errno = EIO;
    return -1;
  }
  return ::unlink(name);
}

// paused has one entry per PausePoint, indexed 0 to 2, so each point stops the process at most
// once. abortAtExit is checked on every atExit call, after any pause there.
void pauseForTest(PausePoint point) {
  static bool paused[3] = {};
  const std::optional<WriteFault> &fault = faultInForce();
  if (!fault)
    return;
  const bool asked = point == PausePoint::beforeWrite  ? fault->pauseBeforeWrite
                     : point == PausePoint::afterWrite ? fault->pauseAfterWrite
                                                       : fault->pauseAtExit;
  bool &done = paused[static_cast<int>(point)];
  if (asked && !done) {
    done = true;
    ::raise(SIGSTOP);
  }
  if (point == PausePoint::atExit && fault->abortAtExit)
    std::abort();
}

bool writeFaultHookBuiltIn() {
#ifdef LYR_TEST_HOOKS
  return true;
#else
  return false;
#endif
}

// An empty value counts as unset. One unknown or malformed word drops the whole fault.
std::optional<WriteFault> writeFaultFromEnvironment() {
#ifdef LYR_TEST_HOOKS
  const std::optional<std::string> value = environmentValue("LYRSA_VOKT_TEST_WRITE_FAULT");
  WriteFault fault;
  if (!value || value->empty() || !readFaultWords(*value, fault))
    return std::nullopt;
  return fault;
#else
  return std::nullopt;
#endif
}

// The stream takes the cookie only when fopencookie succeeds; otherwise the unique_ptr frees it
// and fd stays open. Any kind other than 'a' opens with "w".
std::FILE *openStreamWithFault(int fd, char kind, const WriteFault &fault) {
  auto cookie = std::make_unique<FaultCookie>();
  cookie->fault = fault;
  cookie->fd = fd;
  cookie_io_functions_t functions{};
  functions.write = writeWithFault;
  functions.close = closeWithFault;
  std::FILE *file = fopencookie(cookie.get(), kind == 'a' ? "a" : "w", functions);
  if (!file)
    return nullptr;
  cookie.release();
  return file;
}

} // namespace platform
