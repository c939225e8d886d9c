// Runs of the built program on a record file that memory runs out on, under a
// limit on its address space (the shell's "ulimit -v", in KiB): a record line
// too long for memory ends the run as a file that cannot be read, whether its
// reading or its handling runs out, while many short records that fill memory
// are an unexpected failure. The limits leave room for the program and for
// reading each line, but not for the copies that its handling makes.
#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LYR_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYR_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

using test_support::ScratchDirectory;

constexpr std::size_t MiB = 1024 * 1024;

// AddressSanitizer reserves far more address space than these limits allow:
// the program would not even start under them.
#ifdef LYR_TEST_UNDER_ASAN
#define SKIP_UNDER_ADDRESS_SANITIZER()                                                                       \
  GTEST_SKIP() << "AddressSanitizer cannot run under a small address-space limit"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER() (void)0
#endif

// A run of the program on a.c in the scratch directory, under the limit.
test_support::ProgramResult runLimited(const ScratchDirectory &scratch, const std::string &limitKiB) {
  const std::string installation = std::string(LYR_TEST_DATA_DIR) + "/installation";
  const auto environment = test_support::environmentWith({{"HOME", scratch.path()},
                                                          {"LANG", "C"},
                                                          {"LYRBIN", installation},
                                                          {"LYROUTPATH", std::nullopt},
                                                          {"LYRRCPATH", std::nullopt}});
  return test_support::runProgram(
      "/bin/sh", {"-c", "ulimit -v " + limitKiB + " && exec \"$0\" \"$@\"", LYR_PROGRAM_PATH, "lyr", "a.c"},
      environment, scratch.path(), test_support::RunBounds{1 << 20, 120});
}

// Writes a file of one line: before, length bytes "m", after and a line end.
void writeLongLine(const std::string &path, const std::string &before, std::size_t length,
                   const std::string &after) {
  std::ofstream out(path, std::ios::binary);
  out << before;
  const std::string chunk(MiB, 'm');
  for (std::size_t left = length; left > 0; left -= std::min(left, chunk.size()))
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  out << after << '\n';
}

TEST(RecordFileMemoryRunsTest, ARecordLineTooLongForMemoryIsAFileThatCannotBeRead) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  const struct {
    const char *what;
    std::string before;
    std::size_t length;
    std::string after;
    std::string limitKiB;
  } cases[] = {
      // Read whole, then the name is copied and interned.
      {"a define record's name", "<DEFINE> ", 100 * MiB, " a.c 1 N DF OM - - - O", "300000"},
      // Read whole, then the file name is made a file of the run.
      {"an include record's file", "<R>I a.c ", 100 * MiB, " 1 -", "300000"},
      // Read whole, then the tag is copied.
      {"a tag", "<", 127 * MiB, "> x", "280000"},
      // A line of a tag that nothing reads: its reading alone runs out.
      {"a line that is passed over", "<ZZZ> ", 130 * MiB, "", "300000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory scratch;
    scratch.writeFile("a.c");
    writeLongLine(scratch / "a.c.met", c.before, c.length, c.after);
    const test_support::ProgramResult result = runLimited(scratch, c.limitKiB);
    EXPECT_EQ(18, result.exitCode);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("Cannot read file: '" + scratch / "a.c.met" + "'.\n", result.err);
    EXPECT_FALSE(std::filesystem::exists(scratch / "a.c.err")) << "nothing is added";
  }
}

TEST(RecordFileMemoryRunsTest, ShortRecordsThatFillMemoryAreAnAllocationFailure) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  const ScratchDirectory scratch;
  scratch.writeFile("a.c");
  {
    std::ofstream out(scratch / "a.c.met", std::ios::binary);
    for (int record = 0; record < 1000000; ++record)
      out << "<DEFINE> name" << record << " a.c " << record % 1000 + 1 << " N DF OV F X ni -\n";
  }
  const test_support::ProgramResult result = runLimited(scratch, "300000");
  EXPECT_EQ(19, result.exitCode);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("A system allocation exception (: std::bad_alloc) was detected.\n"
            "Please notify Vennacore <see the README of lyrsa_vokt for where to report problems>\n"
            "attaching a code example that causes the problem, if possible.\n",
            result.err);
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.c.err")) << "nothing is added";
}

} // namespace
