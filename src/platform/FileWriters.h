// Who may write a file, as far as a run that finds a journal beside an error
// file needs to know: whether another user may write the file, judged as the
// kernel judges it (by the file's access ACL where it carries one, else by
// its permission bits), with the groups that the user and group databases
// give the user; and whether a file carries an access ACL at all. A look that
// cannot be made is never taken for an answer: it says so, and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

struct group;
struct passwd;

namespace platform {

// The answer to "may this user write the file?", or what kept it from being
// given.
struct WriteAccess {
  enum class Answer { yes, no, cannotTell };
  // What could not be looked at, for cannotTell.
  enum class Unknown {
    none,
    acl,       // the file's access ACL could not be read (error)
    user,      // the user database does not know the user (error 0) or its look-up failed
    group,     // the group database does not know the group (error 0) or its look-up failed
    groupList, // the group's entry does not name the user, and no list of the user's groups was given
  };

  Answer answer = Answer::no;
  bool byAcl = false; // the answer rests on an access ACL, not on the bits
  Unknown unknown = Unknown::none;
  std::uint64_t id = 0; // the user or group that could not be looked up
  int error = 0;        // errno of a look that failed; 0 where the database knows no such entry
};

// Whether the user may write the file open on fd, whose status is file. The
// file's owner is judged by the owner's permission; anyone else by a named
// entry for the user (under the mask), else by the groups of the owning group
// and the named groups that the user is a member of (write when any grants it
// under the mask; none when the user is a member of one and none grants it),
// else by the others' entry. The ACL is read only where the bits show that
// someone besides the owner may write (elsewhere only whether the file
// carries one, to say what the answer rests on), and the databases are asked
// only where membership decides. Membership: the user's own group (user database), a
// group of the user's group list (getgrouplist), or a group whose entry names
// the user among its members (group database), never the groups of a
// process; no member only where the group's entry was read and the list was
// given whole. Cannot tell: the ACL cannot be read (other than none, or a
// file system without ACLs), a look-up fails, the user, or a group that the
// answer hangs on and that is not the user's own group, is unknown to the
// database, or the user's groups could not be listed. An entry whose look-up
// keeps asking for more room, past a bound far beyond any real entry, is a
// look-up that failed (ERANGE).
WriteAccess userMayWriteFile(uid_t user, int fd, const struct stat &file);

// The C library's calls that read the user and group databases: a user's
// entry (getpwuid_r), a group's entry (getgrgid_r) and the list of a user's
// groups (getgrouplist). Only tests put others in their place, to fail as a
// name-service module can; a member left null is the C library's call.
using UserEntryCall = int (*)(uid_t user, struct passwd *entry, char *room, std::size_t size,
                              struct passwd **found);
using GroupEntryCall = int (*)(gid_t group, struct group *entry, char *room, std::size_t size,
                               struct group **found);
using GroupListCall = int (*)(const char *user, gid_t group, gid_t *groups, int *count);
struct DatabaseCalls {
  UserEntryCall userEntry = nullptr;
  GroupEntryCall groupEntry = nullptr;
  GroupListCall groupList = nullptr;
};
void setDatabaseCallsForTest(const DatabaseCalls &calls);

// Whether a file carries a POSIX access ACL, which makes its group bits the
// ACL's mask: yes or no, or cannot tell (error) where the attribute cannot be
// read. A file system without ACLs carries none.
struct AclPresence {
  enum class Answer { no, yes, cannotTell };
  Answer answer = Answer::no;
  int error = 0;
};
AclPresence accessAclOf(int fd);
// The same for the file at the path, not followed when it is a symbolic link.
AclPresence accessAclOf(const std::string &path);

} // namespace platform
