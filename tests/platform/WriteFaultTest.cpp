/*
 * Checks that the write-fault setting in the environment variable LYRSA_VOKT_TEST_WRITE_FAULT
 * parses into the expected platform::WriteFault, or into none at all. describe turns every field
 * of a fault into one labelled string, so two faults compare in a single assertion and a failure
 * names the field that differs. The test sets the variable for each case, calls
 * writeFaultFromEnvironment, and then compares first whether a fault came back and then its
 * rendering.
 */
#include "platform/WriteFault.h"

#include "support/ScratchDirectory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The labels match the words of the environment value, so a failed comparison reads in the same
// terms as the case that caused it.
std::string describe(const platform::WriteFault &fault) {
  return "fail-after " + std::to_string(fault.bytesBeforeFailure) + ", close-fails " +
         std::to_string(fault.closeFails) + ", stop-after " + std::to_string(fault.bytesBeforeStop) +
         ", cut-fails " + std::to_string(fault.cutFails) + ", cut-sync-fails " +
         std::to_string(fault.cutSyncFails) + ", directory-sync-fails " +
         std::to_string(fault.directorySyncFails) + ", stop-after-cut " + std::to_string(fault.stopAfterCut) +
         ", pause-after " + std::to_string(fault.bytesBeforePause) + ", pause-before-write " +
         std::to_string(fault.pauseBeforeWrite) + ", pause-after-write " +
         std::to_string(fault.pauseAfterWrite) + ", pause-at-exit " + std::to_string(fault.pauseAtExit) +
         ", no-unnamed-files " + std::to_string(fault.noUnnamedFiles) + ", journal-look-fails " +
         std::to_string(fault.journalLookFails) + ", read-fails " + std::to_string(fault.readFails) +
         ", abort-at-exit " + std::to_string(fault.abortAtExit) + ", journal-sync-fails " +
         std::to_string(fault.journalSyncFails) + ", journal-close-fails " +
         std::to_string(fault.journalCloseFails) + ", making-lock-fails " +
         std::to_string(fault.makingLockFails) + ", making-unlink-fails " +
         std::to_string(fault.makingUnlinkFails);
}

TEST(WriteFaultTest, FromEnvironment) {
  if (!platform::writeFaultHookBuiltIn())
    GTEST_SKIP() << "a build without the test hooks reads no fault";
  using Fault = platform::WriteFault;
  // Each case pairs a value with its expected fault. A missing value means the variable is unset,
  // and a missing fault means no fault is read. The value is a comma-separated list of words:
  // flags stand alone and counts take "=" and decimal digits. An unknown word, an empty item, a
  // sign, a space, trailing characters, changed case, "=" after a flag, or a count of 2^64 refuses
  // the whole value. A count of 2^64-1 gives the same rendering as leaving stop-after unset.
  const struct {
    std::optional<std::string> value;
    std::optional<Fault> fault;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"fail-after=12", Fault{.bytesBeforeFailure = 12}},
      {"fail-after=0", Fault{.bytesBeforeFailure = 0}},
      {"stop-after=34", Fault{.bytesBeforeStop = 34}},
      {"close-fails", Fault{.closeFails = true}},
      {"cut-fails", Fault{.cutFails = true}},
      {"cut-sync-fails", Fault{.cutSyncFails = true}},
      {"directory-sync-fails", Fault{.directorySyncFails = true}},
      {"stop-after-cut", Fault{.stopAfterCut = true}},
      {"pause-after=5", Fault{.bytesBeforePause = 5}},
      {"pause-before-write", Fault{.pauseBeforeWrite = true}},
      {"pause-after-write", Fault{.pauseAfterWrite = true}},
      {"pause-at-exit", Fault{.pauseAtExit = true}},
      {"no-unnamed-files", Fault{.noUnnamedFiles = true}},
      {"abort-at-exit", Fault{.abortAtExit = true}},
      {"journal-sync-fails", Fault{.journalSyncFails = true}},
      {"journal-close-fails", Fault{.journalCloseFails = true}},
      {"making-lock-fails", Fault{.makingLockFails = true}},
      {"making-unlink-fails", Fault{.makingUnlinkFails = true}},
      {"journal-look-fails", Fault{.journalLookFails = true}},
      {"read-fails", Fault{.readFails = true}},
      {"read-fails,journal-look-fails", Fault{.journalLookFails = true, .readFails = true}},
      {"fail-after=1,stop-after=2,close-fails,cut-fails",
       Fault{.bytesBeforeFailure = 1, .closeFails = true, .bytesBeforeStop = 2, .cutFails = true}},
      {"stop-after-cut,directory-sync-fails,cut-sync-fails",
       Fault{.cutSyncFails = true, .directorySyncFails = true, .stopAfterCut = true}},
      {"cut-fails,stop-after=18446744073709551615", Fault{.cutFails = true}},
      {"disk-full", std::nullopt},
      {"cut-fails,disk-full", std::nullopt},
      {"fail-after", std::nullopt},
      {"fail-after=", std::nullopt},
      {"fail-after=x", std::nullopt},
      {"fail-after=12x", std::nullopt},
      {"fail-after=-1", std::nullopt},
      {"fail-after= 12", std::nullopt},
      {"fail-after=18446744073709551616", std::nullopt},
      {"close-fails=1", std::nullopt},
      {"stop-after-cut=1", std::nullopt},
      {"pause-at-exit=1", std::nullopt},
      {"pause-after", std::nullopt},
      {"Close-fails", std::nullopt},
      {"close-fails,,cut-fails", std::nullopt},
      {",close-fails", std::nullopt},
      {"close-fails,", std::nullopt},
  };
  for (const auto &c : cases) {
    // The value is quoted in failure messages, so an empty value can be told apart from an unset
    // variable.
    const std::string value = c.value ? "\"" + *c.value + "\"" : "unset";
    // The variable is set from c.value, or unset when c.value is empty, for as long as this object
    // lives in the loop body.
    const test_support::EnvironmentVariable variable("LYRSA_VOKT_TEST_WRITE_FAULT", c.value);
    const std::optional<Fault> fault = platform::writeFaultFromEnvironment();
    // The ASSERT ends the test at the first mismatch, so the dereference of c.fault below only
    // runs when both sides hold a fault.
    ASSERT_EQ(c.fault.has_value(), fault.has_value()) << value;
    if (fault) {
      EXPECT_EQ(describe(*c.fault), describe(*fault)) << value;
    }
  }
}

} // namespace
