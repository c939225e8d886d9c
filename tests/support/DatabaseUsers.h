// Test helper: users of the machine's user database, for tests that give
// files to other users or run as them.
#pragma once

#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <utility>

namespace test_support {

// A user of the user database, not root, whose own group is not root's: by
// the group database a member of that group, and of none that no user has.
// Nothing when the database holds no such user.
inline std::optional<std::pair<uid_t, gid_t>> userWithAGroup() {
  ::setpwent();
  std::optional<std::pair<uid_t, gid_t>> found;
  while (const struct passwd *entry = ::getpwent())
    if (entry->pw_uid != 0 && entry->pw_gid != 0 && entry->pw_uid < 60000) {
      found = {entry->pw_uid, entry->pw_gid};
      break;
    }
  ::endpwent();
  return found;
}

} // namespace test_support
