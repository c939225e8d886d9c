// Test helper: gives a file a POSIX access ACL, or a directory a default ACL,
// by writing its extended attribute directly, in the layout that Linux keeps
// it in (a version word, then one tag, permission and id for each entry,
// sorted by tag and id), so that the tests need neither setfacl nor libacl
// (and the code under test, which reads ACLs through libacl, shares no
// mistake with them). Setting an access ACL also sets the file's permission
// bits from the owner's, the mask's and the others' entries.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <vector>

namespace test_support {

struct AclEntry {
  enum Tag : std::uint16_t {
    owner = 0x01,
    user = 0x02,
    owningGroup = 0x04,
    group = 0x08,
    mask = 0x10,
    others = 0x20
  };
  Tag tag;
  unsigned permissions;           // of r = 4, w = 2, x = 1
  std::uint32_t id = 0xFFFFFFFFu; // a user's or a group's; none for the others
};

// Sets the entries, in order, as the ACL of the kind (the attribute's name)
// of the file. 0, or the errno of the failure (ENOTSUP where the file system
// keeps no ACLs).
inline int setAcl(const std::string &path, const char *attribute, const std::vector<AclEntry> &entries) {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry &entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return ::setxattr(path.c_str(), attribute, bytes.data(), bytes.size(), 0) == 0 ? 0 : errno;
}

// The entries as the file's access ACL.
inline int setAccessAcl(const std::string &path, const std::vector<AclEntry> &entries) {
  return setAcl(path, "system.posix_acl_access", entries);
}

// Gives the file the permission bits, or, where the ACL is not empty, that ACL
// (whose entries set its bits). 0, or the errno of the failure.
inline int setBitsOrAcl(const std::string &path, mode_t mode, const std::vector<AclEntry> &acl) {
  if (acl.empty())
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
  return setAccessAcl(path, acl);
}

// The entries as the default ACL of a directory: the access ACL of every file
// made in it from then on (as far as the mode it is made with allows).
inline int setDefaultAcl(const std::string &directory, const std::vector<AclEntry> &entries) {
  return setAcl(directory, "system.posix_acl_default", entries);
}

// The ACL of a file that its owner may read and write, with the permissions
// of its owning group, mask and others, and the named users' and groups'
// entries put in their places.
inline std::vector<AclEntry> fileAcl(unsigned owningGroup, unsigned mask, unsigned others,
                                     const std::vector<AclEntry> &named = {}) {
  std::vector<AclEntry> entries{{AclEntry::owner, 6}};
  for (const AclEntry &entry : named)
    if (entry.tag == AclEntry::user)
      entries.push_back(entry);
  entries.push_back({AclEntry::owningGroup, owningGroup});
  for (const AclEntry &entry : named)
    if (entry.tag == AclEntry::group)
      entries.push_back(entry);
  entries.push_back({AclEntry::mask, mask});
  entries.push_back({AclEntry::others, others});
  return entries;
}

// An ACL whose bits show the file as readable and writable by everyone
// (0666), while the user named in it may only read it.
inline std::vector<AclEntry> writableByAllButOneUser(std::uint32_t user) {
  return fileAcl(4, 6, 6, {{AclEntry::user, 4, user}});
}

} // namespace test_support
