#include "platform/FileWriters.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char *accessAclAttribute = "system.posix_acl_access";

// The answer of a look for the ACL attribute: a size when it is there.
bool aclFound(ssize_t size) {
  if (size >= 0)
    return true;
  // Not there, or a file system that keeps no such attribute.
  return errno != ENODATA && errno != ENOTSUP;
}

} // namespace

bool carriesAccessAcl(int fd) { return aclFound(::fgetxattr(fd, accessAclAttribute, nullptr, 0)); }

bool carriesAccessAcl(const std::string &path) {
  return aclFound(::lgetxattr(path.c_str(), accessAclAttribute, nullptr, 0));
}

bool userInGroup(uid_t user, gid_t group) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd *found = nullptr;
  int error;
  while ((error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (error != 0 || !found)
    return false;
  if (found->pw_gid == group)
    return true;
  std::vector<gid_t> groups(32);
  int count = static_cast<int>(groups.size());
  while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    // count now holds the number needed; a database that keeps growing it
    // cannot hold the loop for long.
    if (static_cast<std::size_t>(count) <= groups.size())
      count = static_cast<int>(groups.size() * 2);
    groups.resize(static_cast<std::size_t>(count));
  }
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<std::size_t>(i)] == group)
      return true;
  return false;
}

bool userMayWriteByMode(uid_t user, const struct stat &file) {
  constexpr mode_t groupAndOthers = S_IWGRP | S_IWOTH;
  const mode_t writers = file.st_mode & groupAndOthers;
  if (writers == groupAndOthers)
    return true;
  if (writers == 0)
    return false;
  // The group's bits hold for its members, the others' for everyone else.
  return userInGroup(user, file.st_gid) ? (writers & S_IWGRP) != 0 : (writers & S_IWOTH) != 0;
}

} // namespace platform
