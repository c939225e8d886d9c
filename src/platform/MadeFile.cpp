#include "platform/MadeFile.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The name, in a fixed buffer that exists before any signal can arrive. It is
// copied in before it is marked noted, so a handler never sees it half
// written.
struct MadeFile {
  volatile std::sig_atomic_t noted = 0;
  char path[PATH_MAX] = {};
};

MadeFile madeFile;

} // namespace

void noteMadeFile(const std::string &path) {
  forgetMadeFile();
  if (path.size() >= sizeof madeFile.path)
    return;
  std::memcpy(madeFile.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);
  madeFile.noted = 1;
}

void forgetMadeFile() {
  madeFile.noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void removeMadeFileIfEmpty() {
  if (!madeFile.noted)
    return;
  madeFile.noted = 0;
  std::atomic_signal_fence(std::memory_order_acquire);
  struct stat status {};
  if (::lstat(madeFile.path, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0)
    ::unlink(madeFile.path);
}

} // namespace platform
