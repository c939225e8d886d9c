// Who may write a file, as far as a run that finds a journal beside an error
// file needs to know: whether the file's permission bits tell it at all (no
// access ACL), and whether a given user may write it by those bits.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Whether the file open on fd, or at the path (not followed when it is a
// symbolic link), carries a POSIX access ACL: its group bits are then the
// ACL's mask, and named users and groups may have more or less than the bits
// show. A file system without ACLs carries none; an ACL that cannot be read
// counts as one, so that the bits are never taken on trust.
bool carriesAccessAcl(int fd);
bool carriesAccessAcl(const std::string &path);

// Whether the user is a member of the group by the user and group databases:
// the user's own group or one of its supplementary groups. False for a user
// that the database does not know.
bool userInGroup(uid_t user, gid_t group);

// Whether the user, not the file's owner, may write the file by its
// permission bits alone: as a member of the file's group when the group may,
// as anyone else when others may. Meaningful only for a file without an
// access ACL.
bool userMayWriteByMode(uid_t user, const struct stat &file);

} // namespace platform
