/*
 * Tests the reader that takes a source file's record file from the output directory and hands each
 * tagged line to the handlers registered for its tag. They also test the run-end, per-source and
 * source-callback listener lists and the source log. Each test registers free functions that
 * append to one shared event list, runs the code, and compares the whole list, so both order and
 * duplicates count. Registrations and the symbol-table context are global, so the fixture resets
 * them around every test.
 */
#include "anlsrslt/readers/SourceFileReader.h"

#include "anlsrslt/model/CurrentFile.h"
#include "anlsrslt/model/DefineAccessors.h"
#include "anlsrslt/model/SymbolTable.h"
#include "anlsrslt/readers/DefineRecord.h"
#include "anlsrslt/readers/FileOpenException.h"
#include "anlsrslt/readers/Source.h"
#include "foundation/Exception.h"
#include "foundation/FileIdentity.h"
#include "foundation/ScratchText.h"
#include "support/CurrentArguments.h"
#include "support/ListenerListsReset.h"
#include "support/ScratchDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_support::readFile;
using test_support::ScratchDirectory;

// Shared by every handler and listener and cleared in SetUp; a duplicated or reordered call shows
// up as a changed vector.
std::vector<std::string> events;

void recordLine(const char *who, const std::string &line) {
  // An entry reads who:line@number, for example "A:<A> one@1"; the number is read while the
  // handler runs, so it shows the line the reader is on.
  events.push_back(std::string(who) + ":" + line + "@" + std::to_string(P_currentRecordLine()));
}
void handlerA(const std::string &line) { recordLine("A", line); }
void handlerA2(const std::string &line) { recordLine("A2", line); }
void handlerB(const std::string &line) { recordLine("B", line); }
// Throws std::bad_alloc to stand for memory running out inside a handler; otherFailure throws a
// different exception, to show that only bad_alloc gets special treatment.
void outOfMemory(const std::string &) { throw std::bad_alloc(); }
void otherFailure(const std::string &) { throw std::runtime_error("other"); }

void complianceChecks() { events.push_back("compliance"); }
void nameChecker() { events.push_back("names"); }
void includePlacement() { events.push_back("include-placement"); }
void onRunEnd() { events.push_back("run-end"); }

// Produces, for example, "source 1/2 <dir>/a.c analysed"; the suffix appears only when
// P_sourceIsAnalysedFile holds for that source.
void onSource(const P_Source *source) {
  events.push_back("source " + std::to_string(source->fileNumber()) + "/" +
                   std::to_string(source->fileCount()) + " " + P_sourceFileName(source) +
                   (P_sourceIsAnalysedFile(source) ? " analysed" : ""));
}
void onSourceCallback() { events.push_back("callback"); }

void onNewSymbol(P_Symbol *, P_Define *define) {
  events.push_back(std::string("new:") + P_defineName(define));
}

// Every test starts with nothing registered, in an argument set and output
// directory of its own.
class SourceFileReaderTest : public testing::Test {
protected:
  void SetUp() override {
    test_support::ListenerListsReset::resetAll();
    events.clear();
  }
  // Besides the listener lists, it clears the symbol-table context and the current file names,
  // which are global and which some tests set.
  void TearDown() override {
    test_support::ListenerListsReset::resetAll();
    setSymbolTableContext(nullptr);
    P_currentFilenames() = QL_Filename();
  }

  // Writes the record file of the source file name in the output directory.
  void writeRecordFile(const std::string &source, const std::string &text) {
    m_out.writeFile(source + ".met", text);
  }
  // The record file is found by the source's name in the output directory, so a source of
  // "missing.c" leads to "<out>/missing.c.met".
  int read(const std::string &source, SymbolTable &symbols) {
    return readMetricFile(QL_Filename::fromPath(m_out.path()), QL_Filename::fromPath(m_sources / source),
                          symbols);
  }
  std::string recordFilePath(const std::string &source) const { return m_out / (source + ".met"); }

  test_support::CurrentArguments m_arguments;
  ScratchDirectory m_out;
  ScratchDirectory m_sources;
  SymbolTable m_symbols;
};

TEST_F(SourceFileReaderTest, RecordsReachTheHandlersOfTheirTag) {
  registerRecordHandler("A", handlerA);
  // handlerA is registered a second time here; the expected events show it runs once per line, and
  // A before A2, in first-registration order.
  registerRecordHandler("A", handlerA2);
  registerRecordHandler("A", handlerA);
  registerRecordHandler("B", handlerB);
  writeRecordFile("a.c", "<A> one\n"
                         "plain line\n"
                         "<Z> no handler\n"
                         "<a> tags are case-sensitive\n"
                         "<A>two\n"
                         "<B> x\r\n"
                         "<A > not A\n"
                         "<B> last line without a line end");
  EXPECT_EQ(0, read("a.c", m_symbols));
  EXPECT_EQ((std::vector<std::string>{"A:<A> one@1", "A2:<A> one@1", "A:<A>two@5", "A2:<A>two@5", "B:<B> x@6",
                                      "B:<B> last line without a line end@8"}),
            events);
  EXPECT_EQ("", P_currentRecordFile()) << "only while a record file is read";
  EXPECT_EQ(0u, P_currentRecordLine());
}

TEST_F(SourceFileReaderTest, TheRecordFileIsReadWithoutHandlersAndAMissingOneIsReported) {
  writeRecordFile("a.c", "<A> one\n");
  EXPECT_EQ(0, read("a.c", m_symbols));

  // The handler's symbol table stays as it was when the file is missing.
  registerDefineRunEndListener(onRunEnd);
  // The handler's table is m_symbols; the failed read of missing.c with another table must not
  // switch it.
  setSymbolTableContext(&m_symbols);
  SymbolTable other;
  try {
    read("missing.c", other);
    FAIL() << "no exception";
  } catch (const P_FileOpenException &exception) {
    EXPECT_EQ(QL_Filename::fromPath(recordFilePath("missing.c")), exception.fileName());
    EXPECT_STREQ("PostAnalysis FileOpenException", exception.what());
  }
  // This record lands in m_symbols, not in `other`, which shows that reading a missing record file
  // left the context alone.
  handleDefineRecord("<DEFINE> x /s/a.c 1 N DC OV F X t -");
  EXPECT_EQ(1u, m_symbols.symbols().size());
  EXPECT_TRUE(other.symbols().empty());
}

// Memory that runs out while a record line is handled: a line longer than any
// ordinary one is what memory cannot hold, so the record file is one that
// cannot be read; on a shorter line it is what the run keeps that fills
// memory, and the std::bad_alloc goes on. No later record is handled.
TEST_F(SourceFileReaderTest, MemoryThatRunsOutOnALongRecordLineIsAFileThatCannotBeRead) {
  registerRecordHandler("M", outOfMemory);
  registerRecordHandler("E", otherFailure);
  registerRecordHandler("A", handlerA);
  // The length is of the whole line, tag included. Up to U_scratchTextKeep bytes, the bad_alloc
  // propagates; one byte more, and the file is reported as unreadable.
  const struct {
    std::string tag;
    std::size_t length; // of the whole line
    const char *ends;   // "read" (Cannot read file), "bad_alloc" or "other"
  } cases[] = {
      {"M", 40, "bad_alloc"},
      {"M", U_scratchTextKeep, "bad_alloc"},
      {"M", U_scratchTextKeep + 1, "read"},
      {"M", 1024 * 1024, "read"},
      // Only running out of memory is taken for the line's.
      {"E", 1024 * 1024, "other"},
  };
  for (const auto &c : cases) {
    const std::string trace = "<" + c.tag + "> line of " + std::to_string(c.length) + " bytes";
    std::string line = "<" + c.tag + "> ";
    // Pads the line with 'm' up to c.length bytes; for "M" at 40 bytes that is "<M> " followed by
    // 36 letters.
    line.resize(c.length, 'm');
    writeRecordFile("a.c", "<A> before\n" + line + "\n<A> after\n");
    events.clear();
    std::string ended = "nothing";
    try {
      read("a.c", m_symbols);
    } catch (const U_UserException &exception) {
      ended = "read";
      EXPECT_EQ("Cannot read file: '" + recordFilePath("a.c") + "'.", std::string(exception.what())) << trace;
    } catch (const std::bad_alloc &) {
      ended = "bad_alloc";
    } catch (const std::runtime_error &exception) {
      ended = std::string(exception.what());
    }
    EXPECT_EQ(c.ends, ended) << trace;
    // Only "before" is handled: whichever way the read ends, the record after the failing line is
    // never reached.
    EXPECT_EQ(std::vector<std::string>{"A:<A> before@1"}, events) << trace;
    EXPECT_EQ("", P_currentRecordFile()) << trace;
  }
}

// The DEFINE records of each record file are filed into the table given for
// it; a malformed one is skipped, and under "show-symbol-errors" reported
// with its record file and line, while the others are read on.
TEST_F(SourceFileReaderTest, ARunFilesTheDefinesOfItsRecordFiles) {
  // With this debug word, each malformed DEFINE record is printed to standard output with its
  // record file and line number.
  m_arguments.set({"-debug", "show-symbol-errors"});
  registerDefineRunEndListener(onRunEnd);
  registerNewSymbolListener(onNewSymbol);
  writeRecordFile("a.c", "<DEFINE> ::f(v) /s/a.c 1 N DC OF F X v -\n"
                         "<R>I /s/a.c /s/b.h 2 -\n"
                         "<DEFINE> ::g(v) /s/a.c x N DC OF F X v -\n"
                         "<DEFINE> ::h(v) /s/a.c 4 N DC OF F X v -\n");
  writeRecordFile("b.c", "<DEFINE> ::i(v) /s/b.c 1 N DC OF F X v -\n"
                         "<DEFINE> ::j(v) /s/b.c 2 N QQ OF F X v -\n");
  testing::internal::CaptureStdout();
  read("a.c", m_symbols);
  read("b.c", m_symbols);
  notifyRunEndListeners(m_symbols);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(recordFilePath("a.c") + ":3: malformed DEFINE record skipped\n" + recordFilePath("b.c") +
                ":2: malformed DEFINE record skipped\n",
            output);
  // Only f, h and i are filed; the expected names are written as the new-symbol listener receives
  // them.
  EXPECT_EQ(3u, m_symbols.symbols().size());
  EXPECT_EQ((std::vector<std::string>{"new:::f\x8Ev\x8F", "new:::h\x8Ev\x8F", "new:::i\x8Ev\x8F", "run-end"}),
            events);
}

TEST_F(SourceFileReaderTest, TheModulesEndOfRunChecksRunBeforeTheDefineEndOfRunList) {
  registerDefineRunEndListener(nameChecker);
  registerDefineRunEndListener(includePlacement);
  // complianceChecks is registered twice and nameChecker twice, yet each runs once. The run-end
  // list runs before the define run-end list, whatever the order of registration.
  registerRunEndListener(complianceChecks);
  registerRunEndListener(complianceChecks);
  registerRunEndListener(onRunEnd);
  registerDefineRunEndListener(nameChecker);
  notifyRunEndListeners(m_symbols);
  EXPECT_EQ((std::vector<std::string>{"compliance", "run-end", "names", "include-placement"}), events);

  // The end of the run makes the table the handler's.
  handleDefineRecord("<DEFINE> x /s/a.c 1 N DC OV F X t -");
  EXPECT_EQ(1u, m_symbols.symbols().size());
}

TEST_F(SourceFileReaderTest, NoEndOfRunListener) {
  notifyRunEndListeners(m_symbols);
  EXPECT_TRUE(events.empty());
}

TEST_F(SourceFileReaderTest, PerSourceListeners) {
  const QL_Filename file = QL_Filename::fromPath(m_sources / "a.c");
  // Without a listener, addSourceFile returns 2; with one, it returns 0.
  EXPECT_EQ(2, addSourceFile(1, 2, file)) << "no listener";
  EXPECT_TRUE(events.empty());

  registerSourceListener(onSource);
  registerSourceListener(onSource);
  // Makes a.c the analysed file, so only its event carries " analysed"; onSource, though
  // registered twice, is called once per source.
  P_currentFilenames() = file;
  EXPECT_EQ(0, addSourceFile(1, 2, file));
  EXPECT_EQ(0, addSourceFile(2, 2, QL_Filename::fromPath(m_sources / "b.c")));
  EXPECT_EQ((std::vector<std::string>{"source 1/2 " + m_sources / "a.c" + " analysed",
                                      "source 2/2 " + m_sources / "b.c"}),
            events);

  events.clear();
  registerSourceCallback(onSourceCallback);
  // A second registration of the same callback is dropped, so only one "callback" is recorded.
  registerSourceCallback(onSourceCallback);
  notifySourceCallbacks();
  EXPECT_EQ(std::vector<std::string>{"callback"}, events);
}

TEST_F(SourceFileReaderTest, SourceLog) {
  const std::string log = m_out / "log.txt";
  const std::string other = m_out / "other.txt";
  const struct {
    std::vector<std::string> words;
    bool written;
  } cases[] = {
      {{"-debug", "log"}, false},
      {{"-debug", "log-file=" + log}, false},
      {{"-debug", "log", "-debug", "log-file=" + log}, true},
      {{"-debug", "log-file=" + log, "-debug", "log", "-debug", "log-file=" + other}, true},
      {{"-debug", "log", "-debug", "log-file=" + m_out / "no/such/dir/log.txt"}, false},
      {{"-debug", "log", "-debug", "log-file="}, false},
  };
  const QL_Filename file = QL_Filename::fromPath(m_sources / "a.c");
  for (const auto &c : cases) {
    std::filesystem::remove(log);
    std::filesystem::remove(other);
    m_arguments.set(c.words);
    initSourceLog();
    // The return value stays 2 with a log open, because writing the log does not count as a
    // listener.
    EXPECT_EQ(2, addSourceFile(2, 3, file)) << "the log is written without listeners too";
    closeSourceLog();
    EXPECT_EQ(c.written ? "File: 2/3 Name: " + m_sources / "a.c" + "\n" : "", readFile(log))
        << c.words.back();
    EXPECT_FALSE(std::filesystem::exists(other)) << c.words.back();
  }
  // An existing log file is emptied.
  m_out.writeFile("log.txt", "old text\n");
  m_arguments.set({"-debug", "log", "-debug", "log-file=" + log});
  // Opening the log truncates what the file held before.
  initSourceLog();
  closeSourceLog();
  EXPECT_EQ("", readFile(log));
}

} // namespace
