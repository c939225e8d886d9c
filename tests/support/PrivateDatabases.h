// Test helper: user and group databases of a test's own. A child process gets
// a mount namespace of its own in which the test's files stand in for
// /etc/passwd and /etc/group, so that a test says which users and groups
// exist, and which database cannot be read, without touching the machine's.
// In-process tests run a function in such a child; runs of the program start
// under words that set the files in place first. Both need root, to mount.
#pragma once

#include "support/AccessAcl.h"
#include "support/ScratchDirectory.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

struct TestDatabases {
  std::string passwd;            // the lines of /etc/passwd
  std::string group;             // the lines of /etc/group
  bool passwdUnreadable = false; // only root may read it
  bool groupUnreadable = false;
};

// Which of the databases only root may read.
enum class Unreadable { none, passwd, group, both };

// Users and groups of the tests, far from those of any machine:
// - alice (40001), whose own group is team (40100);
// - bob (40002), whose own group is bobs, a member of team and of builders
//   by their member lists;
// - carol (40003), in carols and builders (by its member list), not in team;
// - dave (40004), whose own group 40500 the group database does not know;
// - erin (40005), in erins alone.
// User 40999 and group 40500 are in neither database.
inline TestDatabases teamDatabases(Unreadable unreadable = Unreadable::none) {
  TestDatabases databases;
  databases.passwd = "root:x:0:0:root:/root:/bin/sh\n"
                     "alice:x:40001:40100::/nonexistent:/bin/sh\n"
                     "bob:x:40002:40200::/nonexistent:/bin/sh\n"
                     "carol:x:40003:40300::/nonexistent:/bin/sh\n"
                     "dave:x:40004:40500::/nonexistent:/bin/sh\n"
                     "erin:x:40005:40600::/nonexistent:/bin/sh\n";
  databases.group = "root:x:0:\n"
                    "team:x:40100:bob\n"
                    "bobs:x:40200:\n"
                    "carols:x:40300:\n"
                    "builders:x:40400:bob,carol\n"
                    "erins:x:40600:\n";
  databases.passwdUnreadable = unreadable == Unreadable::passwd || unreadable == Unreadable::both;
  databases.groupUnreadable = unreadable == Unreadable::group || unreadable == Unreadable::both;
  return databases;
}

namespace team {
inline constexpr uid_t alice = 40001, bob = 40002, carol = 40003, dave = 40004, erin = 40005,
                       unknownUser = 40999;
inline constexpr gid_t group = 40100, bobs = 40200, carols = 40300, builders = 40400, unknownGroup = 40500,
                       erins = 40600;
} // namespace team

// Stand-ins for getpwuid_r and getgrgid_r, as a name-service module that
// always asks for more room answers. Room past 128 MiB is far past where a
// look-up should give up: there they fail with EIO instead, so that a look-up
// that never gives up still ends, with an answer that tells it.
inline constexpr std::size_t mostRoomAskedOfStandIns = std::size_t{128} << 20;
inline int userEntryAlwaysNeedsMore(uid_t, struct passwd *, char *, std::size_t size, struct passwd **found) {
  *found = nullptr;
  return size <= mostRoomAskedOfStandIns ? ERANGE : EIO;
}
inline int groupEntryAlwaysNeedsMore(gid_t, struct group *, char *, std::size_t size, struct group **found) {
  *found = nullptr;
  return size <= mostRoomAskedOfStandIns ? ERANGE : EIO;
}

// What a default ACL gives the files of a tree that the team shares (its
// directories, when directory): dave and the team may write, the owning
// group (root's) and others may read.
inline std::vector<AclEntry> teamTreeAcl(bool directory = false) {
  const unsigned write = directory ? 7 : 6, read = directory ? 5 : 4;
  std::vector<AclEntry> entries = fileAcl(
      read, write, read, {{AclEntry::user, write, team::dave}, {AclEntry::group, write, team::group}});
  entries.front().permissions = write;
  return entries;
}

// Writes the databases' files into the directory, "passwd" and "group", with
// the modes that they ask for.
inline void writeDatabases(const ScratchDirectory &scratch, const std::string &relative,
                           const TestDatabases &databases) {
  scratch.makeDirectory(relative);
  const std::string passwd = scratch.writeFile(relative + "/passwd", databases.passwd);
  const std::string group = scratch.writeFile(relative + "/group", databases.group);
  ::chmod((scratch / relative).c_str(), 0755);
  ::chmod(passwd.c_str(), databases.passwdUnreadable ? 0600 : 0644);
  ::chmod(group.c_str(), databases.groupUnreadable ? 0600 : 0644);
}

// The words that start a command (its program and words after them) with the
// databases of the directory in place of the machine's, in a mount namespace
// of its own.
inline std::vector<std::string> privateDatabasesWords(const std::string &directory) {
  return {"--mount",
          "--propagation",
          "private",
          "/bin/sh",
          "-c",
          "mount --bind \"$0/passwd\" /etc/passwd && mount --bind \"$0/group\" /etc/group && exec \"$@\"",
          directory};
}
inline const char *const unsharePath = "/usr/bin/unshare";

// Runs the body in a child process that has the databases in place of the
// machine's and then runs as the user (no other groups), and returns what the
// body returned; nothing when the child could not be set up so (no root, no
// mount namespace).
inline std::optional<std::string> inPrivateDatabases(const TestDatabases &databases, uid_t user,
                                                     const std::function<std::string()> &body) {
  const ScratchDirectory scratch;
  writeDatabases(scratch, "etc", databases);
  int channel[2];
  if (::pipe(channel) != 0)
    return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0)
    return std::nullopt;
  if (child == 0) {
    ::close(channel[0]);
    const auto bind = [&](const char *name) {
      return ::mount((scratch / "etc/" + name).c_str(), (std::string("/etc/") + name).c_str(), nullptr,
                     MS_BIND, nullptr) == 0;
    };
    const gid_t group = static_cast<gid_t>(user);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !bind("passwd") || !bind("group") || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
      ::_exit(3);
    const std::string answer = body();
    const bool written =
        ::write(channel[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return answer;
}

// Whether this process may give a child databases of its own: root, with
// unshare at hand, where a child can have a mount namespace of its own (a
// container may not allow one). Tried once.
inline bool privateDatabasesPossible() {
  static const bool possible = ::geteuid() == 0 && ::access(unsharePath, X_OK) == 0 &&
                               inPrivateDatabases(teamDatabases(), 0, [] { return std::string("yes"); }) ==
                                   std::optional<std::string>("yes");
  return possible;
}

} // namespace test_support
