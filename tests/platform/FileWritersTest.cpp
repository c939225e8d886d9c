#include "platform/FileWriters.h"

#include "support/AccessAcl.h"
#include "support/PrivateDatabases.h"
#include "support/ScratchDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using test_support::AclEntry;
using Access = platform::WriteAccess;
namespace team = test_support::team;

// Text for yes and no names only which rule decided: the ACL when byAcl is set, else the mode
// bits; "cannot tell" falls through to the second switch, which names what could not be looked up.
std::string describe(const Access &access) {
  switch (access.answer) {
  case Access::Answer::yes:
    return access.byAcl ? "yes by its ACL" : "yes by its bits";
  case Access::Answer::no:
    return access.byAcl ? "no by its ACL" : "no by its bits";
  case Access::Answer::cannotTell:
    // Leaves the switch without returning, so the text naming what could not be looked up is built
    // below.
    break;
  }
  std::string what;
  switch (access.unknown) {
  case Access::Unknown::acl:
    what = "its ACL";
    break;
  case Access::Unknown::user:
    // For example unknown user with id 40999 and no error gives "cannot tell: user 40999", as a
    // case below expects.
    what = "user " + std::to_string(access.id);
    break;
  case Access::Unknown::group:
    what = "group " + std::to_string(access.id);
    break;
  case Access::Unknown::groupList:
    what = "group " + std::to_string(access.id) + " without a list of the user's groups";
    break;
  case Access::Unknown::none:
    what = "nothing";
    break;
  }
  // The errno text is added only for a nonzero error, so a look-up that found no entry reads
  // plainly, while one that failed with ERANGE ends in " (Numerical result out of range)".
  return "cannot tell: " + what +
         (access.error != 0 ? std::string(" (") + std::strerror(access.error) + ")" : "");
}

// Stand-ins for the call that lists a user's groups, failing as the C
// library's can. The list of a group file whose opening or read failed: the
// user's own group alone, with success.
int ownGroupAlone(const char *, gid_t group, gid_t *groups, int *count) {
  // With no room given, this reports that one group is needed and returns -1, so a caller that
  // grows its buffer to the reported count calls again.
  if (*count < 1) {
    *count = 1;
    return -1;
  }
  groups[0] = group;
  *count = 1;
  // The return value is the number of groups written, here only the user's own.
  return 1;
}
// A call whose own allocation failed: -1, without saying how many it needs.
int noListNoCount(const char *, gid_t, gid_t *, int *) { return -1; }
// A call that always needs more than it was given.
int alwaysMore(const char *, gid_t, gid_t *, int *count) {
  *count = *count * 2;
  // Every call asks for twice the room it was given, so a caller that grows its buffer to the
  // asked size never gets a list; the cases using it expect "without a list of the user's groups".
  return -1;
}

// Whether another user may write a file, as the kernel would let that user's
// process with the groups that the databases give it: by the file's bits or
// its ACL (a named user first, under the mask; then the owning and named
// groups that the user is a member of; then the others), with the answer
// "cannot tell" where it hangs on a look that the databases or the file
// system cannot answer. Membership is asked of the group's entry too, since
// the group-list call hides a group file that it could not read; no list at
// all leaves a member that the entry does not name open. Each row runs with
// the test's own databases, in a process of a user who may not read a
// database that only root may.
TEST(FileWritersTest, WhoMayWriteAFile) {
  // Without private databases the answers would come from the host's users and groups, so the test
  // is skipped rather than run.
  if (!test_support::privateDatabasesPossible())
    GTEST_SKIP() << "needs root and unshare to give a process user and group databases of its own";
  using test_support::fileAcl;
  using test_support::Unreadable;
  // Permission values for ACL entries: 4 is read alone, 6 is read and write.
  constexpr unsigned r = 4, rw = 6;
  const std::vector<AclEntry> sharedTree = test_support::teamTreeAcl();
  // One row: the file's mode or ACL and ownership, the asking user, which database files that user
  // cannot read, the expected describe text, and optional overrides.
  struct Case {
    const char *what;
    mode_t mode;
    std::vector<AclEntry> acl; // empty: the bits alone
    uid_t fileOwner;
    gid_t fileGroup;
    uid_t user;
    Unreadable unreadable;
    const char *expected;
    bool unreadableAcl = false;         // the file is looked at through a descriptor that reads no attribute
    platform::DatabaseCalls calls = {}; // stand-ins for the C library's calls
  };
  // Rows run in groups: mode bits, a failing group-list call, entry look-ups that always need more
  // room, then ACLs, where mode is 0 because the ACL sets the permissions.
  const Case cases[] = {
      // The bits.
      {"a member by its own group, the group may write",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::none,
       "yes by its bits"},
      {"a member by the group's member list",
       0664,
       {},
       0,
       team::group,
       team::bob,
       Unreadable::none,
       "yes by its bits"},
      {"no member, the group may write, others may not",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "no by its bits"},
      {"no member, only others may write",
       0646,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "yes by its bits"},
      {"a member, only others may write",
       0646,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::none,
       "no by its bits"},
      {"no one but the owner may write",
       0644,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::none,
       "no by its bits"},
      {"the file's owner",
       0644,
       {},
       team::carol,
       team::group,
       team::carol,
       Unreadable::none,
       "yes by its bits"},
      {"the file's owner, who may not write it",
       0464,
       {},
       team::alice,
       team::group,
       team::alice,
       Unreadable::none,
       "no by its bits"},
      {"a user the user database does not know, the group may write",
       0664,
       {},
       0,
       team::group,
       team::unknownUser,
       Unreadable::none,
       "cannot tell: user 40999"},
      {"a user the user database does not know, all may write",
       0666,
       {},
       0,
       team::group,
       team::unknownUser,
       Unreadable::none,
       "yes by its bits"},
      {"a user the user database does not know, only the owner may write",
       0644,
       {},
       0,
       team::group,
       team::unknownUser,
       Unreadable::none,
       "no by its bits"},
      {"a group the group database does not know",
       0664,
       {},
       0,
       team::unknownGroup,
       team::carol,
       Unreadable::none,
       "cannot tell: group 40500"},
      {"a group the group database does not know, the user's own",
       0664,
       {},
       0,
       team::unknownGroup,
       team::dave,
       Unreadable::none,
       "yes by its bits"},
      {"a group file that cannot be read, a member by the member list",
       0664,
       {},
       0,
       team::group,
       team::bob,
       Unreadable::group,
       "cannot tell: group 40100"},
      {"a group file that cannot be read, a member by its own group",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::group,
       "yes by its bits"},
      {"a user file that cannot be read",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::passwd,
       "cannot tell: user 40001"},
      {"no database is asked where all may write",
       0666,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::both,
       "yes by its bits"},
      {"no database is asked where only the owner may write",
       0644,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::both,
       "no by its bits"},
      // A group-list call that fails.
      {"a group file whose read failed for the list, a member by the member list",
       0664,
       {},
       0,
       team::group,
       team::bob,
       Unreadable::none,
       "yes by its bits",
       false,
       {.groupList = ownGroupAlone}},
      {"a group file whose read failed for the list, no member",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "no by its bits",
       false,
       {.groupList = ownGroupAlone}},
      {"no list, a member by the member list",
       0664,
       {},
       0,
       team::group,
       team::bob,
       Unreadable::none,
       "yes by its bits",
       false,
       {.groupList = noListNoCount}},
      {"no list, a member by its own group",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::group,
       "yes by its bits",
       false,
       {.groupList = noListNoCount}},
      {"no list, a user that the entry does not name",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "cannot tell: group 40100 without a list of the user's groups",
       false,
       {.groupList = noListNoCount}},
      {"no list, only others may write, a user that the entry does not name",
       0646,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "cannot tell: group 40100 without a list of the user's groups",
       false,
       {.groupList = noListNoCount}},
      {"a list that always needs more room",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "cannot tell: group 40100 without a list of the user's groups",
       false,
       {.groupList = alwaysMore}},
      // An entry whose look-up keeps asking for more room: a look-up that
      // failed.
      {"a user entry that always needs more room",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "cannot tell: user 40003 (Numerical result out of range)",
       false,
       {.userEntry = test_support::userEntryAlwaysNeedsMore}},
      {"a group entry that always needs more room",
       0664,
       {},
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "cannot tell: group 40100 (Numerical result out of range)",
       false,
       {.groupEntry = test_support::groupEntryAlwaysNeedsMore}},
      {"a group entry that always needs more room, a member by its own group",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::none,
       "yes by its bits",
       false,
       {.groupEntry = test_support::groupEntryAlwaysNeedsMore}},
      {"bits whose attribute cannot be read",
       0664,
       {},
       0,
       team::group,
       team::alice,
       Unreadable::none,
       "cannot tell: its ACL (Bad file descriptor)",
       true},
      // An ACL.
      {"a named user that may write", 0, fileAcl(r, rw, r, {{AclEntry::user, rw, team::carol}}), 0,
       team::group, team::carol, Unreadable::none, "yes by its ACL"},
      {"a named user that may not, in a group that may", 0,
       fileAcl(rw, rw, r, {{AclEntry::user, r, team::bob}}), 0, team::group, team::bob, Unreadable::none,
       "no by its ACL"},
      {"a named user whose write the mask takes", 0, fileAcl(r, r, rw, {{AclEntry::user, rw, team::carol}}),
       0, team::group, team::carol, Unreadable::none, "no by its ACL"},
      {"a member of a named group that may write", 0,
       fileAcl(r, rw, r, {{AclEntry::group, rw, team::builders}}), 0, team::group, team::carol,
       Unreadable::none, "yes by its ACL"},
      {"no list, a member of a named group by its member list",
       0,
       fileAcl(r, rw, r, {{AclEntry::group, rw, team::builders}}),
       0,
       team::group,
       team::carol,
       Unreadable::none,
       "yes by its ACL",
       false,
       {.groupList = noListNoCount}},
      {"a named user whose write a mask without write for others takes", 0,
       fileAcl(rw, r, r, {{AclEntry::user, rw, team::carol}}), 0, team::group, team::carol, Unreadable::both,
       "no by its ACL"},
      {"a member of a named group whose write the mask takes", 0,
       fileAcl(r, r, rw, {{AclEntry::group, rw, team::builders}}), 0, team::group, team::carol,
       Unreadable::none, "no by its ACL"},
      {"a member of no group of the ACL, where others may write", 0,
       fileAcl(r, r, rw, {{AclEntry::group, rw, team::builders}}), 0, team::group, team::erin,
       Unreadable::none, "yes by its ACL"},
      {"a shared tree's file, a member of the team by the member list", 0, sharedTree, 0, 0, team::bob,
       Unreadable::none, "yes by its ACL"},
      {"a shared tree's file, its named user", 0, sharedTree, 0, 0, team::dave, Unreadable::both,
       "yes by its ACL"},
      {"a shared tree's file, a user outside the team", 0, sharedTree, 0, 0, team::carol, Unreadable::none,
       "no by its ACL"},
      {"a shared tree's file, a user the database does not know", 0, sharedTree, 0, 0, team::unknownUser,
       Unreadable::none, "cannot tell: user 40999"},
      {"a shared tree's file, a group file that cannot be read", 0, sharedTree, 0, 0, team::bob,
       Unreadable::group, "cannot tell: group 40100"},
      {"a named group the database does not know", 0,
       fileAcl(r, rw, r, {{AclEntry::group, rw, team::unknownGroup}}), 0, 0, team::carol, Unreadable::none,
       "cannot tell: group 40500"},
      {"writable by all but one user, another user", 0, test_support::writableByAllButOneUser(team::bob), 0,
       0, team::erin, Unreadable::none, "yes by its ACL"},
      {"writable by all but one user, that user", 0, test_support::writableByAllButOneUser(team::bob), 0, 0,
       team::bob, Unreadable::both, "no by its ACL"},
  };
  // Names of rows that could not be set up because the file system has no ACL support.
  std::vector<std::string> notRun;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory per row keeps one row's ownership and ACL from reaching the next.
    const test_support::ScratchDirectory dir;
    const std::string path = dir.writeFile("f.err", "x");
    // Owner and group are set before the bits, so the ACL's owning-user and owning-group entries
    // apply to the intended ids.
    ASSERT_EQ(0, ::chown(path.c_str(), c.fileOwner, c.fileGroup));
    // setBitsOrAcl returns an errno value; only ENOTSUP is let through, recording the row as not
    // run, and any other failure ends the test.
    if (const int error = test_support::setBitsOrAcl(path, c.mode, c.acl); error != 0) {
      ASSERT_EQ(ENOTSUP, error);
      notRun.push_back(c.what);
      continue;
    }
    // An O_PATH descriptor cannot read the file's attributes, which is how the "its ACL (Bad file
    // descriptor)" row is produced; other rows open it for reading.
    const int fd = ::open(path.c_str(), c.unreadableAcl ? O_PATH | O_CLOEXEC : O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat file {};
    // The stat is taken here, in the test process, and passed with the descriptor, so the answer
    // is computed only from that stat, that descriptor and the private databases.
    ASSERT_EQ(0, ::fstat(fd, &file));
    const std::optional<std::string> answer =
        test_support::inPrivateDatabases(test_support::teamDatabases(c.unreadable), 65534, [&] {
          platform::setDatabaseCallsForTest(c.calls);
          return describe(platform::userMayWriteFile(c.user, fd, file));
        });
    ::close(fd);
    // An empty optional means the child was never set up, which is told apart from a wrong answer.
    ASSERT_TRUE(answer) << "the child with the test's databases could not be set up";
    EXPECT_EQ(c.expected, *answer);
  }
  // The skip comes after all rows, so every row that could run has already been checked; only the
  // first row not run is named.
  if (!notRun.empty())
    GTEST_SKIP() << "no ACLs on the scratch directory's file system: not run: " << notRun.front();
}

// Entries far larger than their first room are read whole: a group of
// 100,000 members, and a user whose entry holds a MiB of text. The group's
// entry decides here (the group-list stand-in hides the group file).
TEST(FileWritersTest, ReadsLargeEntries) {
  if (!test_support::privateDatabasesPossible())
    GTEST_SKIP() << "needs root and unshare to give a process user and group databases of its own";
  // The team databases, which the lines below change in place.
  test_support::TestDatabases databases = test_support::teamDatabases();
  // 100,000 names of 8 to 12 characters each make a member list of over a million bytes.
  std::string members;
  for (int member = 0; member < 100000; ++member)
    members += "member" + std::to_string(member) + ",";
  const std::string teamLine = "team:x:40100:bob\n";
  const std::size_t at = databases.group.find(teamLine);
  ASSERT_NE(std::string::npos, at);
  // The line is found and replaced whole, so bob stays in the group but is named only after all
  // the added members.
  databases.group.replace(at, teamLine.size(), "team:x:40100:" + members + "bob\n");
  const std::string aliceLine = "alice:x:40001:40100::";
  const std::size_t aliceAt = databases.passwd.find(aliceLine);
  ASSERT_NE(std::string::npos, aliceAt);
  // 1 << 20 is 1,048,576 characters in the comment field; the user id 40001 and own group 40100
  // stay as they were.
  databases.passwd.replace(aliceAt, aliceLine.size(),
                           "alice:x:40001:40100:" + std::string(1 << 20, 'a') + ":");

  const test_support::ScratchDirectory dir;
  const std::string path = dir.writeFile("f.err", "x");
  // Group-writable but not writable by others, so each answer rests on whether the user is in
  // group 40100.
  ASSERT_EQ(0, ::chown(path.c_str(), 0, team::group));
  ASSERT_EQ(0, ::chmod(path.c_str(), 0664));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat file {};
  ASSERT_EQ(0, ::fstat(fd, &file));
  const std::optional<std::string> answers = test_support::inPrivateDatabases(databases, 65534, [&] {
    // ownGroupAlone leaves every user's list with the own group alone, so bob's and carol's
    // membership is settled by the group's large entry.
    platform::setDatabaseCallsForTest({.groupList = ownGroupAlone});
    std::string text;
    // The order bob, carol, alice matches the three expected lines below.
    for (const uid_t user : {team::bob, team::carol, team::alice})
      text += describe(platform::userMayWriteFile(user, fd, file)) + "\n";
    return text;
  });
  ::close(fd);
  ASSERT_TRUE(answers) << "the child with the test's databases could not be set up";
  EXPECT_EQ("yes by its bits\n"  // bob, named last among the members
            "no by its bits\n"   // carol, not named
            "yes by its bits\n", // alice, by the own group of her large entry
            *answers);
}

// Whether a file carries an access ACL: one that cannot be looked at is
// neither yes nor no.
TEST(FileWritersTest, WhetherAFileCarriesAnAcl) {
  const test_support::ScratchDirectory dir;
  const std::string plain = dir.writeFile("plain", "x");
  const std::string withAcl = dir.writeFile("acl", "x");
  // setAccessAcl returns an errno value; ENOTSUP means the file system cannot hold ACLs, so the
  // test is skipped instead of failed.
  const int aclError = test_support::setAccessAcl(withAcl, test_support::writableByAllButOneUser(12345));
  if (aclError == ENOTSUP)
    GTEST_SKIP() << "no ACLs on the scratch directory's file system";
  ASSERT_EQ(0, aclError);
  // The link leads to the file with the ACL, to show that a path query does not follow it.
  std::filesystem::create_symlink(withAcl, dir / "link");
  using Answer = platform::AclPresence::Answer;
  const struct {
    std::string path;
    Answer expected;
    int error;
  } cases[] = {
      {plain, Answer::no, 0},
      {withAcl, Answer::yes, 0},
      {dir / "link", Answer::no, 0}, // the link itself, not what it leads to
      {dir / "missing", Answer::cannotTell, ENOENT},
  };
  // By path: a missing file gives cannotTell with ENOENT, and the link counts as having no ACL
  // even though its target has one.
  for (const auto &c : cases) {
    const platform::AclPresence byPath = platform::accessAclOf(c.path);
    EXPECT_EQ(c.expected, byPath.answer) << c.path;
    EXPECT_EQ(c.error, byPath.error) << c.path;
  }
  // By a readable descriptor the same files give the same yes and no.
  for (const std::string &path : {plain, withAcl}) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(path == withAcl ? Answer::yes : Answer::no, platform::accessAclOf(fd).answer) << path;
    ::close(fd);
  }
  // An O_PATH descriptor opens the file without allowing its attributes to be read.
  const int pathOnly = ::open(withAcl.c_str(), O_PATH | O_CLOEXEC);
  ASSERT_GE(pathOnly, 0);
  // Reading the ACL through it fails, giving cannotTell with EBADF rather than a yes or no; the
  // descriptor is closed before the checks.
  const platform::AclPresence unread = platform::accessAclOf(pathOnly);
  ::close(pathOnly);
  EXPECT_EQ(Answer::cannotTell, unread.answer);
  EXPECT_EQ(EBADF, unread.error);
}

} // namespace
