#include "platform/MadeFile.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The name and the file, in a fixed place that exists before any signal can
// arrive. They are copied in before they are marked noted, so a handler never
// sees them half written.
struct MadeFile {
  volatile std::sig_atomic_t noted = 0;
  FileIdentity identity;
  char path[PATH_MAX] = {};
};

MadeFile madeFile;

} // namespace

void noteMadeFile(const FileMaking &making) {
  forgetMadeFile();
  if (!making.made || making.path.size() >= sizeof madeFile.path)
    return;
  std::memcpy(madeFile.path, making.path.c_str(), making.path.size() + 1);
  madeFile.identity = making.identity;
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
  if (::lstat(madeFile.path, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0 &&
      static_cast<std::uint64_t>(status.st_dev) == madeFile.identity.device &&
      static_cast<std::uint64_t>(status.st_ino) == madeFile.identity.inode)
    ::unlink(madeFile.path);
}

} // namespace platform
