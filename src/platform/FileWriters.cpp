#include "platform/FileWriters.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char *accessAclAttribute = "system.posix_acl_access";

AclPresence presenceOf(ssize_t size) {
  AclPresence presence;
  if (size >= 0) {
    presence.answer = AclPresence::Answer::yes;
  } else if (errno != ENODATA && errno != ENOTSUP) {
    // Not there, or a file system that keeps no such attribute, is none;
    // anything else leaves it open.
    presence.answer = AclPresence::Answer::cannotTell;
    presence.error = errno;
  }
  return presence;
}

// Who besides its owner may write the file, in the shape of an access ACL
// (the owner's entry is the owner's bits): the permission bits are one with
// an owning group's and an others' entry and no mask.
struct Writers {
  bool byAcl = false;
  std::vector<std::pair<uid_t, bool>> users;  // named users, and whether the entry grants write
  std::vector<std::pair<gid_t, bool>> groups; // the owning group first, then the named groups
  std::optional<bool> mask;
  bool others = false;
};

Writers writersByBits(const struct stat &file) {
  Writers writers;
  writers.groups.emplace_back(file.st_gid, (file.st_mode & S_IWGRP) != 0);
  writers.others = (file.st_mode & S_IWOTH) != 0;
  return writers;
}

// Frees what libacl handed out at the end of its scope.
struct AclHeld {
  void *object;
  ~AclHeld() {
    if (object)
      ::acl_free(object);
  }
};

// The entries of the access ACL of the file open on fd; where the file carries
// none, or its file system keeps none, its bits. The errno of a read that
// failed otherwise.
std::optional<Writers> readWriters(int fd, const struct stat &file, int &error) {
  acl_t acl = ::acl_get_fd(fd);
  if (!acl) {
    if (errno == ENOTSUP)
      return writersByBits(file);
    error = errno;
    return std::nullopt;
  }
  const AclHeld holding{acl};
  // libacl leaves the errno of its look at the attribute where it made the
  // ACL from the bits.
  errno = 0;
  Writers writers;
  acl_entry_t entry;
  int got = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &entry);
  for (; got == 1; got = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    acl_permset_t permissions;
    if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0)
      break;
    const int write = ::acl_get_perm(permissions, ACL_WRITE);
    if (write < 0)
      break;
    const bool grants = write == 1;
    if (tag == ACL_USER || tag == ACL_GROUP) {
      void *qualifier = ::acl_get_qualifier(entry);
      if (!qualifier)
        break;
      const AclHeld holdingQualifier{qualifier};
      if (tag == ACL_USER)
        writers.users.emplace_back(*static_cast<uid_t *>(qualifier), grants);
      else
        writers.groups.emplace_back(*static_cast<gid_t *>(qualifier), grants);
      continue;
    }
    switch (tag) {
    case ACL_GROUP_OBJ:
      writers.groups.insert(writers.groups.begin(), {file.st_gid, grants});
      break;
    case ACL_MASK:
      writers.mask = grants;
      break;
    case ACL_OTHER:
      writers.others = grants;
      break;
    default:
      break;
    }
  }
  if (got != 0) {
    error = errno != 0 ? errno : EINVAL;
    return std::nullopt;
  }
  // An ACL of three entries is the bits themselves (the kernel keeps no such
  // ACL; libacl makes one from the bits of a file without one).
  writers.byAcl = writers.mask.has_value() || !writers.users.empty() || writers.groups.size() > 1;
  return writers;
}

// The calls that read the databases: the C library's, unless a test put
// stand-ins in their place.
const DatabaseCalls libraryCalls{&::getpwuid_r, &::getgrgid_r, &::getgrouplist};
DatabaseCalls callsInForce = libraryCalls;

// Room for an entry to start with: what the C library suggests, else 16 KiB.
std::size_t firstRoom(int name) {
  const long size = ::sysconf(name);
  return size > 0 ? static_cast<std::size_t>(size) : 16384;
}

// Looks an entry up with room that doubles for as long as the call asks for
// more, up to 64 MiB: far beyond any real entry (a group of 100,000 members
// with long names needs a few MiB), so that a name-service module that keeps
// asking can neither hold the run nor fill its memory; past it the look-up
// has failed, with ERANGE. The call's answer; found is null where the
// database knows no such entry. The entry's strings live in room.
template <typename Id, typename Entry>
int lookUpEntry(int (*call)(Id, Entry *, char *, std::size_t, Entry **), Id id, int firstRoomName,
                Entry &entry, Entry *&found, std::vector<char> &room) {
  constexpr std::size_t mostRoom = std::size_t{64} << 20;
  std::size_t size = std::min(firstRoom(firstRoomName), mostRoom);
  for (;;) {
    // The last room goes before the next is taken.
    room.clear();
    room.shrink_to_fit();
    room.resize(size);
    found = nullptr;
    const int error = call(id, &entry, room.data(), room.size(), &found);
    if (error != ERANGE)
      return error;
    found = nullptr;
    if (size == mostRoom)
      return ERANGE;
    size = std::min(size * 2, mostRoom);
  }
}

// Whether the user is a member of a group, by the user and group databases:
// yes, no, or cannot tell. The user's entry and its groups are looked up once.
class Membership {
public:
  explicit Membership(uid_t user) : m_user(user) {}

  using Answer = WriteAccess::Answer;
  // Why an answer was cannotTell: the first look that failed.
  Answer memberOf(gid_t group, WriteAccess &why) {
    if (!m_looked)
      lookUpUser();
    if (m_userError != 0 || !m_userKnown)
      return unknown(why, WriteAccess::Unknown::user, m_user, m_userError);
    if (group == m_primary || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
      return Answer::yes;
    // Not among the listed groups: the group's own entry decides. A group
    // file that cannot be read looks like a group that does not exist, and
    // the list call hides a failed read of it (it gives the user's own group
    // alone), so the entry's member list is asked too, and a no needs both.
    std::vector<char> room;
    struct group entry {};
    struct group *found = nullptr;
    const int error = lookUpEntry(callsInForce.groupEntry, group, _SC_GETGR_R_SIZE_MAX, entry, found, room);
    if (error != 0 || !found)
      return unknown(why, WriteAccess::Unknown::group, group, error);
    for (char **member = found->gr_mem; member && *member; ++member) {
      if (m_name == *member)
        return Answer::yes;
    }
    if (!m_listWhole)
      return unknown(why, WriteAccess::Unknown::groupList, group, 0);
    return Answer::no;
  }

private:
  static Answer unknown(WriteAccess &why, WriteAccess::Unknown what, std::uint64_t id, int error) {
    if (why.unknown == WriteAccess::Unknown::none) {
      why.unknown = what;
      why.id = id;
      why.error = error;
    }
    return Answer::cannotTell;
  }

  void lookUpUser() {
    m_looked = true;
    std::vector<char> room;
    struct passwd entry {};
    struct passwd *found = nullptr;
    m_userError = lookUpEntry(callsInForce.userEntry, m_user, _SC_GETPW_R_SIZE_MAX, entry, found, room);
    if (m_userError != 0 || !found)
      return;
    m_userKnown = true;
    m_name = found->pw_name;
    m_primary = found->pw_gid;
    m_listWhole = listGroups(found->pw_name, found->pw_gid, m_groups);
  }

  // The groups that the list call gives the user, and whether it gave them
  // whole. A call that fails without saying how many groups it needs, or
  // that keeps asking for more, gave no list: it is tried a few times at
  // most, so that it can neither hold the run nor fill its memory.
  static bool listGroups(const char *name, gid_t primary, std::vector<gid_t> &groups) {
    constexpr int tries = 4;
    constexpr int most = 1 << 20; // far beyond the groups of any user
    int room = 64;
    for (int tried = 0; tried < tries; ++tried) {
      groups.resize(static_cast<std::size_t>(room));
      int count = room;
      const int listed = callsInForce.groupList(name, primary, groups.data(), &count);
      if (listed >= 0 && count >= 0 && count <= room) {
        groups.resize(static_cast<std::size_t>(count));
        return true;
      }
      if (listed >= 0 || count <= room || count > most)
        break;
      room = count;
    }
    groups.clear();
    return false;
  }

  uid_t m_user;
  bool m_looked = false;
  int m_userError = 0;
  bool m_userKnown = false;
  std::string m_name;
  gid_t m_primary = 0;
  std::vector<gid_t> m_groups;
  bool m_listWhole = false;
};

// The group class of the entries: write when a group that the user is a
// member of grants it under the mask; none when the user is a member of one
// and none grants it; the others' entry when the user is a member of none.
// Membership is asked only where it decides.
WriteAccess::Answer judgeByGroups(const Writers &writers, Membership &membership, WriteAccess &why) {
  using Answer = WriteAccess::Answer;
  const bool masked = writers.mask.value_or(true);
  bool allGrant = true;
  bool anyGrants = false;
  for (const auto &[group, grants] : writers.groups) {
    allGrant = allGrant && grants && masked;
    anyGrants = anyGrants || (grants && masked);
  }
  if (allGrant && writers.others)
    return Answer::yes;
  if (!anyGrants && !writers.others)
    return Answer::no;
  bool grantUnknown = false;
  if (anyGrants) {
    for (const auto &[group, grants] : writers.groups) {
      if (!grants)
        continue;
      const Answer member = membership.memberOf(group, why);
      if (member == Answer::yes)
        return Answer::yes;
      grantUnknown = grantUnknown || member == Answer::cannotTell;
    }
  }
  if (!writers.others)
    return grantUnknown ? Answer::cannotTell : Answer::no;
  // The others' entry holds only for a user who is a member of no group of
  // the entries.
  for (const auto &[group, grants] : writers.groups) {
    if (grants && masked)
      continue;
    const Answer member = membership.memberOf(group, why);
    if (member == Answer::yes)
      return grantUnknown ? Answer::cannotTell : Answer::no;
    if (member == Answer::cannotTell)
      return Answer::cannotTell;
  }
  return Answer::yes;
}

} // namespace

WriteAccess userMayWriteFile(uid_t user, int fd, const struct stat &file) {
  WriteAccess access;
  if (user == file.st_uid) {
    access.answer = (file.st_mode & S_IWUSR) != 0 ? WriteAccess::Answer::yes : WriteAccess::Answer::no;
    return access;
  }
  // The group bits are the mask where the file carries an ACL: without write
  // there or for others, no one but its owner may write it. The answer then
  // rests on the ACL where the file carries one, whose mask takes write away.
  if ((file.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
    access.byAcl = accessAclOf(fd).answer == AclPresence::Answer::yes;
    return access;
  }
  int error = 0;
  const std::optional<Writers> writers = readWriters(fd, file, error);
  if (!writers) {
    access.answer = WriteAccess::Answer::cannotTell;
    access.unknown = WriteAccess::Unknown::acl;
    access.error = error;
    return access;
  }
  access.byAcl = writers->byAcl;
  const auto named = std::find_if(writers->users.begin(), writers->users.end(),
                                  [user](const auto &entry) { return entry.first == user; });
  if (named != writers->users.end()) {
    access.answer =
        named->second && writers->mask.value_or(true) ? WriteAccess::Answer::yes : WriteAccess::Answer::no;
    return access;
  }
  Membership membership(user);
  access.answer = judgeByGroups(*writers, membership, access);
  if (access.answer != WriteAccess::Answer::cannotTell) {
    access.unknown = WriteAccess::Unknown::none;
    access.id = 0;
    access.error = 0;
  }
  return access;
}

void setDatabaseCallsForTest(const DatabaseCalls &calls) {
  callsInForce = {calls.userEntry ? calls.userEntry : libraryCalls.userEntry,
                  calls.groupEntry ? calls.groupEntry : libraryCalls.groupEntry,
                  calls.groupList ? calls.groupList : libraryCalls.groupList};
}

AclPresence accessAclOf(int fd) { return presenceOf(::fgetxattr(fd, accessAclAttribute, nullptr, 0)); }

AclPresence accessAclOf(const std::string &path) {
  return presenceOf(::lgetxattr(path.c_str(), accessAclAttribute, nullptr, 0));
}

} // namespace platform
