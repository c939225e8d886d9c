#include "platform/BinaryFile.h"

#include "platform/WriteFault.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int waitOnDescriptor(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

namespace {

bool isDirectory(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// Where the symbolic link at the name leads; nothing when the name is no
// link.
std::optional<std::string> linkTarget(const std::string &name) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(name.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
    return std::nullopt;
  const std::string leads(target, static_cast<std::size_t>(length));
  return leads.front() == '/' ? leads : directoryPart(name) + leads;
}

// Opens the file at the path with the flags (without O_CREAT), making it
// when it is missing, and tells whether this opening made it: a missing file
// is made exclusively, so that a file another process makes meanwhile is
// found and opened, not taken for one made here. A link to a missing file is
// followed to where the file is made. -1 with errno on failure.
int openNotingMaking(const std::string &path, int flags, FileMaking &making) {
  making = FileMaking();
  std::string name = path;
  // As many links as the system follows in one name; a name that keeps
  // changing between the tries is opened as the system opens it.
  for (int tries = 0; tries < 40; ++tries) {
    int fd = ::open(name.c_str(), flags);
    if (fd >= 0 || errno != ENOENT)
      return fd;
    fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      if (const std::optional<FileIdentity> identity = identityOf(fd)) {
        making.made = true;
        making.path = name;
        making.identity = *identity;
      }
      return fd;
    }
    if (errno != EEXIST)
      return -1;
    // Another process made the file meanwhile (it is opened as found), or
    // the name is a link to a missing file.
    if (const std::optional<std::string> target = linkTarget(name))
      name = *target;
  }
  return ::open(path.c_str(), flags | O_CREAT, 0666);
}

// An opening that made its file and then failed: the file goes again, while
// its name still names it, and nothing counts as made. errno stays.
void dropMade(FileMaking *making) {
  if (!making)
    return;
  const int reason = errno;
  if (making->made && namesFile(making->path.c_str(), making->identity))
    ::unlink(making->path.c_str());
  *making = FileMaking();
  errno = reason;
}

// Opens a file for writing ('w') or appending ('a') as the C runtime does,
// but without waiting: a FIFO without a reader would block the open itself,
// and is refused at once (ENXIO). -1 with errno telling why on failure.
int openForWriting(const std::string &path, char kind, FileMaking *making) {
  const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | (kind == 'a' ? O_APPEND : O_TRUNC);
  const int fd =
      making ? openNotingMaking(path, flags, *making) : ::open(path.c_str(), flags | O_CREAT, 0666);
  if (fd < 0)
    return -1;
  const int waiting = waitOnDescriptor(fd);
  if (waiting < 0)
    dropMade(making);
  return waiting;
}

} // namespace

int openForReading(const std::string &path) {
  errno = 0;
  // Not waiting: a FIFO without a writer would block the open itself. An
  // open or a look that a signal interrupted is made again.
  int fd;
  do
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == 0)
      errno = ENOENT;
    return -1;
  }
  // The C runtime the system was made for refuses to open a directory as a
  // file; Linux opens it and fails on the first read. Anything else that is
  // no regular file may block a read or never end.
  struct stat status {};
  int looked;
  do
    looked = ::fstat(fd, &status);
  while (looked != 0 && errno == EINTR);
  const bool known = looked == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    const int reason = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = reason;
    return -1;
  }
  return waitOnDescriptor(fd);
}

std::FILE *openBinaryFile(const std::string &path, const char *mode, FileMaking *making) {
  const int savedErrno = errno;
  if (making)
    *making = FileMaking();
  if (!mode || !*mode) {
    errno = EINVAL;
    return nullptr;
  }
  if (mode[0] == 'r' && !std::strchr(mode, '+')) {
    const int fd = openForReading(path);
    if (fd < 0)
      return nullptr;
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
      const int reason = errno;
      ::close(fd);
      errno = reason;
      return nullptr;
    }
    errno = savedErrno;
    return file;
  }
  const bool writes = (mode[0] == 'w' || mode[0] == 'a') && !std::strchr(mode, '+');
  std::FILE *file = nullptr;
  if (writes) {
    const int fd = openForWriting(path, mode[0], making);
    if (fd < 0)
      return nullptr;
    file = currentWriteFault() ? openStreamWithFault(fd, mode[0], *currentWriteFault()) : ::fdopen(fd, mode);
    if (!file) {
      closeKeepingErrno(fd);
      dropMade(making);
      return nullptr;
    }
  } else {
    file = std::fopen(path.c_str(), mode);
  }
  if (!file)
    return nullptr;
  if (isDirectory(fileno(file))) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  errno = savedErrno;
  return file;
}

std::size_t readFromStream(void *bytes, std::size_t count, std::FILE *stream) {
  unsigned char *into = static_cast<unsigned char *>(bytes);
  errno = 0;
  std::size_t read = std::fread(into, 1, count, stream);
  while (read < count && std::ferror(stream) && errno == EINTR) {
    std::clearerr(stream);
    errno = 0;
    read += std::fread(into + read, 1, count - read, stream);
  }
  return read;
}

std::optional<std::uint64_t> regularFileSize(const std::string &path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

long readFromStart(int fd, void *bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, static_cast<char *>(bytes) + done, count - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

void closeKeepingErrno(int fd) {
  const int reason = errno;
  ::close(fd);
  errno = reason;
}

} // namespace platform
