// scripts/fuzz as a user calls it: which targets it builds and runs, for how
// long, and how it ends. It runs on a copy of itself in a tree of its own,
// where stand-ins take the place of the package check, cmake and the fuzz
// targets and write down how they were called, so that nothing is installed,
// built or fuzzed.

#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string usageLine =
    "usage: scripts/fuzz [seconds] [target ...]  or  scripts/fuzz --replay [target ...]\n";

// A tree with the script, three targets (AlphaFuzz, BetaFuzz, GammaFuzz,
// each with a corpus) and the stand-ins, which append to log.txt: the package
// check "ensure-packages <packages>", cmake "build <targets>" for a build
// (where it makes the targets' programs), and a target "<name> <its first
// word>" (-max_total_time=N or -runs=0). A target named in crashes/ ends with 1.
class FuzzTree {
public:
  FuzzTree() {
    m_dir.makeDirectory("scripts");
    fs::copy_file(fs::path(LYR_TEST_DATA_DIR) / "../../scripts/fuzz", m_dir / "scripts/fuzz");
    executable("scripts/ensure-packages",
               "#!/bin/sh\necho \"ensure-packages $*\" >>\"$FUZZ_TEST_DIR/log.txt\"\n");
    executable("bin/cmake", "#!/bin/sh\n"
                            "[ \"$1\" = --build ] || exit 0\n"
                            "build=$2\n"
                            "while [ $# -gt 0 ] && [ \"$1\" != --target ]; do shift; done\n"
                            "shift\n"
                            "echo \"build $*\" >>\"$FUZZ_TEST_DIR/log.txt\"\n"
                            "mkdir -p \"$build/fuzz\"\n"
                            "for target; do cp \"$FUZZ_TEST_DIR/target\" \"$build/fuzz/$target\"; done\n");
    executable("target", "#!/bin/sh\n"
                         "name=$(basename \"$0\")\n"
                         "echo \"$name $1\" >>\"$FUZZ_TEST_DIR/log.txt\"\n"
                         "echo \"stat::number_of_executed_units: 1\" >&2\n"
                         "[ ! -e \"$FUZZ_TEST_DIR/crashes/$name\" ]\n");
    m_dir.makeDirectory("crashes");
    for (const char *target : {"AlphaFuzz", "BetaFuzz", "GammaFuzz"}) {
      m_dir.makeDirectory(std::string("fuzz/corpus/") + target);
      m_dir.writeFile(std::string("fuzz/") + target + ".cpp");
    }
  }

  void crashes(const std::string &target) const { m_dir.writeFile("crashes/" + target); }

  test_support::ProgramResult run(const std::vector<std::string> &words,
                                  const std::optional<std::string> &fuzzJobs) const {
    const char *path = std::getenv("PATH");
    std::vector<std::string> arguments{m_dir / "scripts/fuzz"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const std::vector<std::string> environment =
        test_support::environmentWith({{"PATH", m_dir / "bin" + (path ? ":" + std::string(path) : "")},
                                       {"FUZZ_TEST_DIR", m_dir.path()},
                                       {"FUZZ_JOBS", fuzzJobs}});
    test_support::RunBounds bounds;
    bounds.seconds = 120; // a script that waits on something that never ends
    return test_support::runProgram("/bin/bash", arguments, environment, m_dir.path(), bounds);
  }

  // The lines of the log, those of the targets' runs sorted (they may run at
  // once).
  std::string log() const {
    std::istringstream in(test_support::readFile(m_dir / "log.txt"));
    std::vector<std::string> steps, runs;
    for (std::string line; std::getline(in, line);)
      (line.find("Fuzz -") != std::string::npos ? runs : steps).push_back(line);
    std::sort(runs.begin(), runs.end());
    std::string text;
    for (const auto *lines : {&steps, &runs}) {
      for (const std::string &line : *lines)
        text += line + "\n";
    }
    return text;
  }

private:
  void executable(const std::string &relative, const std::string &text) const {
    m_dir.makeDirectory(fs::path(relative).parent_path().string());
    fs::permissions(m_dir.writeFile(relative, text), fs::perms(0755));
  }

  test_support::ScratchDirectory m_dir;
};

// The call, for a failure's message.
std::string calledAs(const std::vector<std::string> &words, const std::optional<std::string> &fuzzJobs) {
  std::string called = "scripts/fuzz";
  for (const std::string &word : words)
    called += " " + word;
  return called + (fuzzJobs ? " with FUZZ_JOBS=" + *fuzzJobs : "");
}

const std::string ensured = "ensure-packages clang libclang-rt-14-dev\n";

// The words as the README writes them: a first word that is a whole number
// above 0 is the seconds (60 without it), the others name targets (all
// without them), --replay comes first. Targets that crash end it with 1.
TEST(FuzzScriptTest, RunsTheTargetsNamedForTheSecondsGiven) {
  const struct {
    std::vector<std::string> words;
    std::optional<std::string> fuzzJobs;
    const char *crashing; // a target that crashes, or none
    int exitCode;
    std::string log;
  } cases[] = {
      {{},
       {},
       nullptr,
       0,
       ensured + "build AlphaFuzz BetaFuzz GammaFuzz\nAlphaFuzz -max_total_time=60\n"
                 "BetaFuzz -max_total_time=60\nGammaFuzz -max_total_time=60\n"},
      {{"1"},
       {},
       nullptr,
       0,
       ensured + "build AlphaFuzz BetaFuzz GammaFuzz\n"
                 "AlphaFuzz -max_total_time=1\nBetaFuzz -max_total_time=1\n"
                 "GammaFuzz -max_total_time=1\n"},
      {{"BetaFuzz"}, {}, nullptr, 0, ensured + "build BetaFuzz\nBetaFuzz -max_total_time=60\n"},
      {{"3", "GammaFuzz", "AlphaFuzz"},
       {},
       nullptr,
       0,
       ensured + "build GammaFuzz AlphaFuzz\nAlphaFuzz -max_total_time=3\nGammaFuzz -max_total_time=3\n"},
      {{"007", "BetaFuzz", "BetaFuzz"},
       {"2"},
       nullptr,
       0,
       ensured + "build BetaFuzz\nBetaFuzz -max_total_time=7\n"},
      {{"--replay"},
       {},
       nullptr,
       0,
       ensured +
           "build AlphaFuzz BetaFuzz GammaFuzz\nAlphaFuzz -runs=0\nBetaFuzz -runs=0\nGammaFuzz -runs=0\n"},
      {{"--replay", "AlphaFuzz"}, {"1"}, nullptr, 0, ensured + "build AlphaFuzz\nAlphaFuzz -runs=0\n"},
      {{"--replay"},
       {},
       "BetaFuzz",
       1,
       ensured +
           "build AlphaFuzz BetaFuzz GammaFuzz\nAlphaFuzz -runs=0\nBetaFuzz -runs=0\nGammaFuzz -runs=0\n"},
      {{"2", "BetaFuzz", "GammaFuzz"},
       {},
       "BetaFuzz",
       1,
       ensured + "build BetaFuzz GammaFuzz\nBetaFuzz -max_total_time=2\nGammaFuzz -max_total_time=2\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(calledAs(c.words, c.fuzzJobs) +
                 (c.crashing ? std::string(", ") + c.crashing + " crashes" : ""));
    const FuzzTree tree;
    if (c.crashing)
      tree.crashes(c.crashing);
    const test_support::ProgramResult result = tree.run(c.words, c.fuzzJobs);
    EXPECT_EQ(c.exitCode, result.exitCode) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_EQ(c.log, tree.log());
    const std::string last =
        c.crashing ? std::string("findings in: ") + c.crashing + " (see " : "no findings\n";
    EXPECT_NE(std::string::npos, result.out.find(last)) << result.out;
  }
}

// A usage error ends the script with exit code 2 before anything is
// installed, built or run: one line that names what is wrong, then the usage.
TEST(FuzzScriptTest, AUsageErrorEndsWith2BeforeAnythingIsBuilt) {
  const std::string targets = " (targets: AlphaFuzz BetaFuzz GammaFuzz)";
  const std::string seconds = "the seconds must be a whole number from 1 to 2147483647, not ";
  const struct {
    std::vector<std::string> words;
    std::optional<std::string> fuzzJobs;
    std::string error;
  } cases[] = {
      {{"NoSuchFuzz"}, {}, "unknown target 'NoSuchFuzz'" + targets},
      {{"2", "BetaFuzz", "NoSuchFuzz"}, {}, "unknown target 'NoSuchFuzz'" + targets},
      {{"--replay", "Beta"}, {}, "unknown target 'Beta'" + targets},
      {{"0", "BetaFuzz"}, {}, seconds + "'0'"},
      {{"-5", "BetaFuzz"}, {}, seconds + "'-5'"},
      {{"1.5"}, {}, seconds + "'1.5'"},
      {{"2147483648"}, {}, seconds + "'2147483648'"},
      {{"3", "--replay", "BetaFuzz"}, {}, "--replay must be the first word"},
      {{"BetaFuzz", "--replay"}, {}, "--replay must be the first word"},
      {{"--runs", "BetaFuzz"}, {}, "unknown option '--runs'"},
      {{"--replay", "BetaFuzz"}, {"0"}, "FUZZ_JOBS must be a whole number above 0, not '0'"},
      {{"--replay", "BetaFuzz"}, {"abc"}, "FUZZ_JOBS must be a whole number above 0, not 'abc'"},
      {{"BetaFuzz"}, {"-1"}, "FUZZ_JOBS must be a whole number above 0, not '-1'"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(calledAs(c.words, c.fuzzJobs));
    const FuzzTree tree;
    const test_support::ProgramResult result = tree.run(c.words, c.fuzzJobs);
    EXPECT_EQ(2, result.exitCode);
    EXPECT_EQ("scripts/fuzz: " + c.error + "\n" + usageLine, result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("", tree.log()) << "something was installed, built or run";
  }
}

} // namespace
