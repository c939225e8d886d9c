/*
 * Tests how product configuration files are read: readConfigLine splits a file into logical lines,
 * expandConfigText and expandConfigLine replace variables and escapes, findConfigSection maps a
 * "#name" line to the slot rows after it, and readProductConfigFile fills those slots until
 * "#options" and then hands back the file positioned after that line. The fixture writes each file
 * into a scratch directory and sets the environment that expansion reads. The section tables are
 * shared globals, so values stored by one read stay until another read overwrites them; some tests
 * depend on this. Standard output carries the content errors and standard error carries the open
 * failures, so both are captured.
 */
#include "cmdline/ConfigFile.h"

#include "cmdline/Product.h"
#include "foundation/FileTranslator.h"
#include "foundation/Language.h"
#include "support/Bytes.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::withCrLf;

using test_support::EnvironmentVariable;
using test_support::ScratchDirectory;

// The slot index places after the named section's row.
const ConfigSectionTable &slotOf(const ConfigSectionTable *table, const char *section, int index = 0) {
  // Slot rows follow their section row directly, so the row index+1 places past the match is the
  // slot. Names are compared exactly, and both section and options rows can match. For
  // kefConfigSections, slotOf(table, "options") is the end row itself.
  for (const ConfigSectionTable *row = table; row->kind != crkEnd; ++row)
    if ((row->kind == crkSection || row->kind == crkOptions) && std::strcmp(row->name, section) == 0)
      return row[1 + index];
  // With no match the test fails but goes on, and the first row is returned so the caller still
  // gets a reference.
  ADD_FAILURE() << "no section " << section;
  return *table;
}

// Each test reads with LYR as the current product, whose language selects no
// conversion unless the test says otherwise.
class ConfigFileTest : public testing::Test {
protected:
  // Clears the language caches on both sides of each test so a language cached under one test's
  // LANG is not seen under the next.
  void SetUp() override { QL_resetLanguageCaches(); }
  void TearDown() override { QL_resetLanguageCaches(); }

  // The logical lines of a file, read with a buffer of the given size as the
  // readers read them: opened as they open it, past a UTF-8 byte-order mark
  // at its start unless mark keeps it.
  std::vector<std::string> readLines(const std::string &bytes, std::size_t size = ConfigLineSize,
                                     QL_Utf8Mark mark = QL_Utf8Mark::skipped) {
    // Each call overwrites the same file in the scratch directory.
    const std::string path = m_scratch.writeFile("lines.txt", bytes);
    // eceNone keeps the bytes unconverted, so the lines show exactly what readConfigLine does with
    // them.
    QL_FileTranslator translator(eceNone, m_scratch.path());
    std::FILE *file = translator.open(path, false, mark);
    // EXPECT rather than ASSERT lets the helper return an empty list, and the loop below checks
    // file before reading.
    EXPECT_NE(nullptr, file);
    std::vector<std::string> lines;
    std::vector<char> buffer(size);
    // A piece holds at most size - 1 characters plus its NUL. A true result can still give an
    // empty line, as in the "only a backslash after the last line" case.
    while (file && readConfigLine(buffer.data(), size, file))
      lines.push_back(buffer.data());
    return lines;
  }

  // Reads bin/<word>.cfg with the given text; gives what it printed on
  // standard output and the lines left after the "options" line.
  struct ReadResult {
    // What was printed to standard output, where unknown sections and surplus values are reported.
    std::string out;
    // What was printed to standard error, where a file that cannot be opened is reported.
    std::string err;
    // Whether readProductConfigFile gave back a file.
    bool opened;
    // The lines after "#options", read as they are and not expanded.
    std::vector<std::string> rest;
  };
  ReadResult readConfig(const std::string &bytes, const char *word = "lyr",
                        const ConfigSectionTable *table = lyrConfigSections, QL_EncodingKind kind = eceNone) {
    // Written into the bin directory that m_bin and LYRBIN name, so the read finds it there.
    m_scratch.writeFile(std::string("bin/") + word + ".cfg", bytes);
    return readConfigIn(m_bin.c_str(), word, table, kind);
  }
  ReadResult readConfigIn(const char *binDir, const char *word, const ConfigSectionTable *table,
                          QL_EncodingKind kind = eceNone) {
    ReadResult result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      // Fills the slots of table as it reads and stops after the "#options" line. The file it
      // returns is read on from that point.
      QL_FileTranslatorPtr file = readProductConfigFile(kind, m_scratch.path(), binDir, word, table, true);
      result.opened = file.isSet();
      char line[ConfigLineSize];
      while (file.isSet() && readConfigLine(line, sizeof line, file->file()))
        result.rest.push_back(line);
    }
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
  }

  // Declared first because m_bin, and through it m_binVariable, are built from it in declaration
  // order.
  ScratchDirectory m_scratch;
  const std::string m_bin = m_scratch.makeDirectory("bin");
  EnvironmentVariable m_binVariable{"LYRBIN", m_bin};
  EnvironmentVariable m_lang{"LANG", "C"};
  EnvironmentVariable m_noCache{"NO_LANG_CACHE", "1"};
  EnvironmentVariable m_home{"HOME", "C:\\u"};
  EnvironmentVariable m_value{"LYR_CFG_TEST", "value"};
  EnvironmentVariable m_empty{"LYR_CFG_EMPTY", ""};
  // std::nullopt leaves the variable unset, so a reference to it expands to nothing.
  EnvironmentVariable m_unset{"LYR_CFG_UNSET", std::nullopt};
  const C_Product m_lyr{"lyr"};
};

TEST_F(ConfigFileTest, LogicalLines) {
  struct Case {
    const char *label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Worked example: "a\\\nb\\\nc\nd\n" joins its first three physical lines into "abc\n", keeping
  // only the last line end. A NUL ends the text of its logical line, but the bytes up to the line
  // end are still used up.
  const Case cases[] = {
      {"plain lines", "a\nb\n", {"a\n", "b\n"}},
      {"continuation", "a\\\nb\n", {"ab\n"}},
      {"two continuations", "a\\\nb\\\nc\nd\n", {"abc\n", "d\n"}},
      {"a line of only a backslash", "\\\nx\n", {"x\n"}},
      {"backslash inside a line", "a\\b\n", {"a\\b\n"}},
      {"continuation at the end of the file", "a\\\n", {"a"}},
      {"last line without newline", "a\nlast", {"a\n", "last"}},
      {"empty lines", "\n\n", {"\n", "\n"}},
      {"empty file", "", {}},
      {"backslash as the last byte of the file", "a\nb\\", {"a\n", "b"}},
      {"only a backslash after the last line", "a\n\\", {"a\n", ""}},
      {"continuation, then a backslash at the end", "a\\\nb\\", {"ab"}},
      {"NUL drops the rest of its line but not its end", BYTES("be\0fore\nnext\n"), {"be\n", "next\n"}},
      {"NUL at the start of a line", BYTES("\0x\ny\n"), {"\n", "y\n"}},
      {"NUL before a backslash", BYTES("a\0\\\nb\n"), {"a\n", "b\n"}},
      {"NUL in a joined line", BYTES("a\\\nb\0c\nd\n"), {"ab\n", "d\n"}},
      {"NUL in the last line", BYTES("a\nb\0c"), {"a\n", "b"}},
      // A UTF-8 byte-order mark at the very start is no part of the first
      // line; anywhere else, or of another kind, it is text.
      {"byte-order mark", "\xEF\xBB\xBF#options\n-a\n", {"#options\n", "-a\n"}},
      {"byte-order mark before a continuation", "\xEF\xBB\xBFx\\\ny\n", {"xy\n"}},
      {"byte-order mark before an empty line", "\xEF\xBB\xBF\nx\n", {"\n", "x\n"}},
      {"byte-order mark before a NUL", BYTES("\xEF\xBB\xBF\0x\ny\n"), {"\n", "y\n"}},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}},
      {"byte-order mark on the second line", "x\n\xEF\xBB\xBFy\n", {"x\n", "\xEF\xBB\xBFy\n"}},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFx\n", {"\xEF\xBB\xBFx\n"}},
      {"part of a byte-order mark", "\xEF\xBBx\n", {"\xEF\xBBx\n"}},
      {"UTF-16 byte-order mark", "\xFF\xFEx\n", {"\xFF\xFEx\n"}},
  };
  // Each case also runs with CR LF line ends, which must give the same LF-ended lines.
  for (const Case &c : cases) {
    EXPECT_EQ(c.lines, readLines(c.bytes)) << c.label;
    // CR LF line ends read as LF.
    EXPECT_EQ(c.lines, readLines(withCrLf(c.bytes))) << c.label << " (CR LF)";
  }
  // A lone CR stays in the line.
  EXPECT_EQ(std::vector<std::string>{"a\rb\n"}, readLines("a\rb\n"));
  // A file opened with its mark kept reads it as line text.
  EXPECT_EQ(std::vector<std::string>{"\xEF\xBB\xBFx\n"},
            readLines("\xEF\xBB\xBFx\n", ConfigLineSize, QL_Utf8Mark::kept));
}

TEST_F(ConfigFileTest, LongLines) {
  // 1500 characters with the default buffer give a first piece of 1023 and a second of 477 plus
  // the newline.
  const std::string x(1500, 'x');
  // A long physical line comes in pieces of at most 1023 characters.
  EXPECT_EQ((std::vector<std::string>{x.substr(0, 1023), x.substr(1023) + "\n"}), readLines(x + "\n"));
  // A joined line is cut to 1023 characters; the joined piece is used up.
  const std::string a(1000, 'a'), b(100, 'b');
  // 1000 a's and 100 b's join to 1100 characters. This is cut to 1023 (1000 + 23) with no newline,
  // and the other 77 b's are dropped rather than returned as a piece.
  EXPECT_EQ((std::vector<std::string>{a + b.substr(0, 23), "next\n"}),
            readLines(a + "\\\n" + b + "\nnext\n"));
  EXPECT_EQ((std::vector<std::string>{a + b.substr(0, 23), "next\n"}),
            readLines(withCrLf(a + "\\\n" + b + "\nnext\n")));
  // A smaller buffer cuts smaller pieces.
  EXPECT_EQ((std::vector<std::string>{"abcdefg", "hij\n"}), readLines("abcdefghij\n", 8));
  // "abc" and "defghij" join to 10 characters, cut to 7 by the 8-byte buffer, and the rest of the
  // joined line is dropped.
  EXPECT_EQ((std::vector<std::string>{"abcdefg"}), readLines("abc\\\ndefghij\n", 8));
  // A byte-order mark takes no room of the first piece.
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ((std::vector<std::string>{x.substr(0, 1023), x.substr(1023) + "\n"}), readLines(mark + x + "\n"));
  EXPECT_EQ((std::vector<std::string>{"abcdefg", "hij\n"}), readLines(mark + "abcdefghij\n", 8));
  // The mark is skipped before counting, so a 4-byte buffer still holds "abc".
  EXPECT_EQ((std::vector<std::string>{"abc", "d\n"}), readLines(mark + "abcd\n", 4));
}

TEST_F(ConfigFileTest, Expansion) {
  struct Case {
    std::string line;
    bool newlineEnds, substitute, escapes;
    std::string expected;
    // Empty means no error is expected on standard output.
    std::string printed = "";
  };
  // Worked example: "$LYR_CFG_TEST_more|$LYR_CFG_TEST|" takes the longest name, LYR_CFG_TEST_more,
  // which is unset and gives nothing, and then "|value|". A "$" followed by no name character is
  // dropped, while "$$" gives one "$".
  const Case cases[] = {
      // Variables.
      {"$HOME/x\n", true, true, true, "C:\\u/x"},
      {"${HOME}x", true, true, false, "C:\\ux"},
      {"$$HOME", true, true, false, "$HOME"},
      {"a$LYR_CFG_UNSET.b", true, true, false, "a.b"},
      {"a${LYR_CFG_UNSET}b", true, true, false, "ab"},
      {"[$LYR_CFG_EMPTY]", true, true, false, "[]"},
      {"$LYR_CFG_TEST_more|$LYR_CFG_TEST|", true, true, false, "|value|"},
      {"$ x$-y", true, true, false, " x-y"},
      {"costs 5$", true, true, false, "costs 5"},
      {"$HOME", true, false, true, "$HOME"},
      // A value is inserted as it is, not read for escapes.
      {"$HOME\\t", true, true, true, "C:\\u\t"},
      // Badly formed references drop the rest of the line.
      {"x ${HOME/y\n", true, true, false, "x ",
       "\nERROR: Badly formed variable substitution:\n\tx ${HOME/y\n\n"},
      {"${HOME\n}", true, true, false, "", "\nERROR: Badly formed variable substitution:\n\t${HOME\n}\n"},
      {"%s%n ${", false, true, false, "%s%n ", "\nERROR: Badly formed variable substitution:\n\t%s%n ${\n"},
      // Escapes.
      {"a\\nb\\tc\\\\d\\qe", true, false, true, "a\nb\tc\\dqe"},
      {"a\\nb", true, false, false, "a\\nb"},
      {"trailing\\", true, false, true, "trailing\\"},
      // End marks.
      {"ab\ncd", true, false, false, "ab"},
      {"ab\ncd", false, false, false, "ab\ncd"},
      {"\nrest", true, true, true, ""},
      {"", true, true, true, ""},
      // The rc and settings files' form.
      {"-i $HOME/inc \"a\\tb\"\n", false, true, false, "-i C:\\u/inc \"a\\tb\"\n"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStdout();
    // The string form is checked for both its result and its printed error.
    const std::string expanded = expandConfigText(c.line, c.newlineEnds, c.substitute, c.escapes);
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.line;
    EXPECT_EQ(c.expected, expanded) << c.line;

    char buffer[ConfigLineSize];
    // The line form edits a NUL-terminated buffer in place, so the case text is copied in first.
    std::snprintf(buffer, sizeof buffer, "%s", c.line.c_str());
    testing::internal::CaptureStdout();
    expandConfigLine(buffer, sizeof buffer, c.newlineEnds, c.substitute, c.escapes);
    // The printed text was checked through the string form, so here it is only kept off the test's
    // output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.expected, std::string(buffer)) << c.line;
  }
}

TEST_F(ConfigFileTest, ExpansionIsCutToTheLineSize) {
  EnvironmentVariable longValue("LYR_CFG_LONG", std::string(2000, 'v'));
  // 2000 characters are cut to 1023.
  EXPECT_EQ(std::string(1023, 'v'), expandConfigText("$LYR_CFG_LONG", true, true, false));
  // "ab" plus 1021 fills the 1023, so the second reference adds nothing.
  EXPECT_EQ("ab" + std::string(1021, 'v'),
            expandConfigText("ab$LYR_CFG_LONG$LYR_CFG_LONG", true, true, false));
  char buffer[ConfigLineSize] = "x$LYR_CFG_LONG";
  // The buffer form keeps the same 1023-character limit: "x" and 1022 v's.
  expandConfigLine(buffer, sizeof buffer, false, true, false);
  EXPECT_EQ("x" + std::string(1022, 'v'), std::string(buffer));
  char small[10] = "$HOME/abc";
  expandConfigLine(small, sizeof small, false, true, false);
  EXPECT_EQ("C:\\u/abc", std::string(small));
  char tiny[6] = "$HOME";
  // "$HOME" expands to 4 characters, which fit the 6-byte buffer.
  expandConfigLine(tiny, sizeof tiny, false, true, false);
  EXPECT_EQ("C:\\u", std::string(tiny));
  char tinier[4] = "$$$";
  // "$$" gives "$", and the last "$" has no name, so it is dropped.
  expandConfigLine(tinier, sizeof tinier, false, true, false);
  EXPECT_EQ("$", std::string(tinier));
  char cut[4] = "a\\n";
  // Only 3 bytes are given as the size; "a\\n" shrinks to "a\n", which fits.
  expandConfigLine(cut, 3, false, false, true);
  EXPECT_EQ("a\n", std::string(cut));
}

TEST_F(ConfigFileTest, SectionLines) {
  struct Case {
    const char *line;
    const char *section; // null: unknown
    bool continueReading;
    std::string printed = "";
  };
  // Worked example: "#helpfile" selects help because the section name matches the start of the
  // word after "#" regardless of case, while "#he" is too short to match. Only "#options" stops
  // the reading. "#characters" is unknown to lyrConfigSections but known to lyrppConfigSections.
  const Case cases[] = {
      {"#help\n", "help", true},
      {"#HELP\n", "help", true},
      {"#helpfile\n", "help", true},
      {"#Messages extra words\n", "messages", true},
      {"#format-1\n", "format", true},
      {"#options\n", "options", false},
      {"#OPTIONSandmore\n", "options", false},
      {"#he\n", nullptr, true, "\nERROR: Unknown section #he\n"},
      {"#xyz\n", nullptr, true, "\nERROR: Unknown section #xyz\n"},
      {"#\n", nullptr, true, "\nERROR: Unknown section #\n"},
      {"# help\n", nullptr, true, "\nERROR: Unknown section #\n"},
      {"#characters\n", nullptr, true, "\nERROR: Unknown section #characters\n"},
  };
  for (const Case &c : cases) {
    // Starts true so the check shows that only an options line clears it.
    bool continueReading = true;
    testing::internal::CaptureStdout();
    const ConfigSectionTable *slot = findConfigSection(c.line, lyrConfigSections, continueReading);
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.line;
    EXPECT_EQ(c.continueReading, continueReading) << c.line;
    if (c.section)
      EXPECT_EQ(&slotOf(lyrConfigSections, c.section), slot) << c.line;
    else
      EXPECT_EQ(nullptr, slot) << c.line;
  }
  bool continueReading = true;
  const ConfigSectionTable *slot = findConfigSection("#characters\n", lyrppConfigSections, continueReading);
  EXPECT_EQ(&slotOf(lyrppConfigSections, "characters"), slot);
}

// The sections of a table with their slots: T a text, N a number, Ln and Mn
// lists of n texts or numbers.
std::string layoutOf(const ConfigSectionTable *table) {
  std::string layout;
  // Each section row starts a "name:" word, and the options row adds "end". Each slot row adds one
  // letter, a text list adds "L" with its count, and any row whose pointers do not fit its kind
  // gives "?". For example, three single-text rows after messages give "messages:TTT".
  for (const ConfigSectionTable *row = table; row->kind != crkEnd; ++row) {
    switch (row->kind) {
    case crkSection:
    case crkOptions:
      layout += (layout.empty() ? "" : " ") + std::string(row->name) + ":";
      if (row->kind == crkOptions)
        layout += "end";
      break;
    case crkText:
      layout += row->texts && !row->numbers && row->count == 1 ? "T" : "?";
      break;
    case crkNumber:
      layout += row->numbers && !row->texts && row->count == 1 ? "N" : "?";
      break;
    case crkTextList:
      layout += (row->texts && !row->numbers ? "L" : "?") + std::to_string(row->count);
      break;
    default:
      layout += "?";
    }
  }
  return layout;
}

TEST(ConfigSectionTableTest, SectionsOfEachProduct) {
  const std::string lyrpp = "help:L1024 characters:T internal:N messages:TTT levels:L500 development:NNNN "
                            "cyclomatic:NNNNN paths:NNN debugging:T general:NNNNN comments:NN bathtub:NN "
                            "options:end";
  struct Case {
    int index;
    std::string layout;
  };
  // Indexes into ProductTable. Entries 0 and 3 share one layout.
  const Case cases[] = {
      {0, lyrpp},
      {1, "help:L1024 messages:TTT levels:L500 development:NNNN cyclomatic:NNNNN paths:NNN "
          "general:NNNNNNNN comments:NN format:L1L1 options:end"},
      {2, "help:L1024 options:end"},
      {3, lyrpp},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.layout, layoutOf(ProductTable[c.index].configSections)) << ProductTable[c.index].name;
  // The fifth product has no section table.
  EXPECT_EQ(nullptr, ProductTable[4].configSections);
}

TEST_F(ConfigFileTest, ReadsSectionsUpToTheOptions) {
  // Numbers that a later file cannot read stay as this one left them.
  ASSERT_TRUE(readConfig("#development\n1\n2\n3\n4\n#general\n5\n6\n7\n").opened);
  const std::string text = "value before any section\n"
                           "* comment\n"
                           "#messages\n"
                           "first\n"
                           "second $LYR_CFG_TEST\n"
                           "third\\tthing\\\n"
                           " joined\n"
                           "fourth is one too many\n"
                           "#HELP\n"
                           "h1\n"
                           "\n"
                           "#xyz\n"
                           "passed over in silence\n"
                           "#format\n"
                           "f1\n"
                           "f2\n"
                           "f3\n"
                           "#development\n"
                           "12\n"
                           "  -7 apples\n"
                           "abc\n"
                           "99999999999\n"
                           "#general\n"
                           "2147483647\n"
                           "-2147483648\n"
                           "2147483648\n"
                           "*#options in a comment\n"
                           "#options\n"
                           "-op out\n"
                           "#foo\n"
                           "* not a comment here\n";
  // The CR LF pass stores the same values into the same slots, so one set of expectations serves
  // both passes.
  for (const std::string &bytes : {text, withCrLf(text)}) {
    const ReadResult result = readConfig(bytes);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ("", result.err);
    // Messages has three slots and format two, so "fourth is one too many" and "f3" are reported.
    // Lines under the unknown "#xyz", and lines before any section, have no slot and are dropped
    // silently.
    EXPECT_EQ("\nERROR: Unexpected configuration data: fourth is one too many\n\n"
              "\nERROR: Unknown section #xyz\n"
              "\nERROR: Unexpected configuration data: f3\n\n",
              result.out);
    // After "#options", "#foo" and "*" lines are passed through as they are.
    EXPECT_EQ((std::vector<std::string>{"-op out\n", "#foo\n", "* not a comment here\n"}), result.rest);

    const ConfigSectionTable *table = lyrConfigSections;
    EXPECT_EQ("first", *slotOf(table, "messages", 0).texts);
    EXPECT_EQ("second value", *slotOf(table, "messages", 1).texts);
    // The continuation is joined first and "\\t" then becomes a tab; the newline is not stored.
    EXPECT_EQ("third\tthing joined", *slotOf(table, "messages", 2).texts);
    EXPECT_EQ("h1", slotOf(table, "help").texts[0]);
    // The empty line after "h1" fills the second help entry with an empty text.
    EXPECT_EQ("", slotOf(table, "help").texts[1]);
    EXPECT_EQ("f1", slotOf(table, "format", 0).texts[0]);
    EXPECT_EQ("f2", slotOf(table, "format", 1).texts[0]);
    const std::int32_t development[] = {12, -7, 3, 4};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(development[i], *slotOf(table, "development", i).numbers) << i;
    const std::int32_t general[] = {INT32_MAX, INT32_MIN, 7};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(general[i], *slotOf(table, "general", i).numbers) << i;
  }
}

TEST_F(ConfigFileTest, FileWithoutOptionsSection) {
  // With no "#options" line the file is still opened, but nothing is left after it.
  const ReadResult result = readConfig("#comments\n3\n4\n");
  EXPECT_TRUE(result.opened);
  EXPECT_TRUE(result.rest.empty());
  EXPECT_EQ(3, *slotOf(lyrConfigSections, "comments", 0).numbers);
  EXPECT_EQ(4, *slotOf(lyrConfigSections, "comments", 1).numbers);
}

TEST_F(ConfigFileTest, MissingFile) {
  const ReadResult result = readConfigIn(m_bin.c_str(), "lyr", lyrConfigSections);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ("", result.out);
  // The path is the directory, "/", the word and ".cfg".
  EXPECT_EQ("\nERROR: Unable to open configuration file " + m_bin + "/lyr.cfg\n\n", result.err);
  // A null directory is the empty one: the file is looked for as it is named.
  const ReadResult none = readConfigIn(nullptr, "no-such-product", lyrConfigSections);
  EXPECT_FALSE(none.opened);
  EXPECT_EQ("\nERROR: Unable to open configuration file no-such-product.cfg\n\n", none.err);
  // A directory of the file's name cannot be read as one.
  m_scratch.makeDirectory("bin/kef.cfg");
  const ReadResult directory = readConfigIn(m_bin.c_str(), "kef", kefConfigSections);
  EXPECT_FALSE(directory.opened);
  EXPECT_EQ("\nERROR: Unable to open configuration file " + m_bin + "/kef.cfg\n\n", directory.err);
}

TEST_F(ConfigFileTest, InstallationDirectoryWithBackslashes) {
  m_scratch.writeFile("bin/lyr.cfg", "#options\n-a\n");
  // A directory given with backslashes and a trailing backslash still finds bin/lyr.cfg.
  const std::string windowsForm = m_scratch.path() + "\\bin\\";
  const ReadResult result = readConfigIn(windowsForm.c_str(), "lyr", lyrConfigSections);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(std::vector<std::string>{"-a\n"}, result.rest);
}

TEST_F(ConfigFileTest, ShiftJisFileInAShiftJisDirectory) {
  // 0x95 0x5C is one Shift_JIS character, not a backslash; the text is read
  // in the internal encoding (EUC).
  const std::string directory = m_scratch.makeDirectory("\x95\x5C");
  m_scratch.writeFile("\x95\x5C/lyr.cfg",
                      "#messages\r\n\x83\x65\x83\x58\x83\x67\r\n#options\r\n-op \x95\x5C\r\n");
  // eceSJIS makes the read convert the file; the CR LF of "#options" is also read as LF.
  const ReadResult result = readConfigIn(directory.c_str(), "lyr", lyrConfigSections, eceSJIS);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ("", result.err);
  EXPECT_EQ("\xA5\xC6\xA5\xB9\xA5\xC8", *slotOf(lyrConfigSections, "messages").texts);
  EXPECT_EQ(std::vector<std::string>{"-op \xC9\xBD\n"}, result.rest);
}

// The mark goes from the file's bytes before they are converted: under
// Shift_JIS (or a JIS form) it would be turned into other bytes first and
// taken for text of the first line, and "#options" would never be seen.
TEST_F(ConfigFileTest, ByteOrderMarkBeforeTheFileInEveryEncoding) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    QL_EncodingKind kind;
    const char *lang;
    std::string bytes;
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {eceNone, "C", mark + "#options\n-a\n", {"-a\n"}},
      {eceEUC, "ja_JP.eucJP", mark + "#options\n-a\n", {"-a\n"}},
      {eceSJIS, "ja_JP.SJIS", mark + "#options\n-a\n", {"-a\n"}},
      {eceSJIS, "ja_JP.SJIS", mark + "#options\r\n-op \x95\x5C\r\n", {"-op \xC9\xBD\n"}},
      {eceOldJIS, "C", mark + "#options\n-a\n", {"-a\n"}},
      {eceNewJIS, "C", mark + "#options\n-a\n", {"-a\n"}},
      {eceNECJIS, "C", mark + "#options\n-a\n", {"-a\n"}},
      {eceUTF, "ja_JP.UTF-8", mark + "#options\n-a\n", {"-a\n"}},
      // Only the first mark goes: a second one is text of the first line,
      // which then opens no section.
      {eceNone, "C", mark + mark + "#options\n-a\n", {}},
      {eceSJIS, "ja_JP.SJIS", mark + mark + "#options\n-a\n", {}},
      {eceNewJIS, "C", mark + mark + "#options\n-a\n", {}},
      // A mark that is not at the file's first byte stays.
      {eceSJIS, "ja_JP.SJIS", " " + mark + "#options\n-a\n", {}},
      {eceSJIS, "ja_JP.SJIS", "#options\n" + mark + "-a\n", {"\xFE\xBD\x8E\xBF-a\n"}},
      {eceSJIS, "ja_JP.SJIS", "\xEF\xBB#options\n-a\n", {}},
  };
  for (const Case &c : cases) {
    // Sets LANG for this case; NO_LANG_CACHE and the resets around the test keep an earlier
    // language from lingering.
    m_lang.set(c.lang);
    // In cases without "#options" the file still opens, and rest stays empty.
    const ReadResult result = readConfig(c.bytes, "lyr", lyrConfigSections, c.kind);
    EXPECT_TRUE(result.opened) << c.kind << " " << c.bytes;
    EXPECT_EQ("", result.err) << c.kind << " " << c.bytes;
    EXPECT_EQ(c.rest, result.rest) << c.kind << " " << c.bytes;
  }
}

TEST_F(ConfigFileTest, FullListMovesOn) {
  std::string text = "#messages\n#help\n";
  // Exactly 1024 entries, h0 to h1023, fill the help list of kefConfigSections.
  for (int i = 0; i < 1024; ++i)
    text.append("h").append(std::to_string(i)).append("\n");
  text += "one too many\n#options\n";
  const ReadResult result = readConfig(text, "kef", kefConfigSections);
  // kefConfigSections has no messages section. Once the list is full the slot moves to the row
  // after it, which takes no value, so the 1025th line is reported.
  EXPECT_EQ("\nERROR: Unknown section #messages\n"
            "\nERROR: Unexpected configuration data: one too many\n\n",
            result.out);
  EXPECT_EQ("h0", slotOf(kefConfigSections, "help").texts[0]);
  EXPECT_EQ("h1023", slotOf(kefConfigSections, "help").texts[1023]);
}

TEST_F(ConfigFileTest, ListCounterRestartsWithEachSection) {
  std::int32_t numbers[2] = {0, 0};
  std::string texts[2];
  const ConfigSectionTable table[] = {
      {crkSection, "a", nullptr, nullptr, 0},       {crkNumberList, nullptr, nullptr, numbers, 2},
      {crkSection, "b", nullptr, nullptr, 0},       {crkTextList, nullptr, texts, nullptr, 2},
      {crkOptions, "options", nullptr, nullptr, 0}, {crkEnd, nullptr, nullptr, nullptr, 0},
  };
  // The list of "b" is left half full; "a" starts again from its first entry.
  const ReadResult result = readConfig("#a\n1\n#b\nx\n#a\n2\nno number\n4\n", "lyr", table);
  EXPECT_EQ("\nERROR: Unexpected configuration data: 4\n\n", result.out);
  EXPECT_EQ(2, numbers[0]);
  EXPECT_EQ(0, numbers[1]);
  EXPECT_EQ("x", texts[0]);
  EXPECT_EQ("", texts[1]);
}

TEST_F(ConfigFileTest, ValueWithoutSlot) {
  const ConfigSectionTable *slot = nullptr;
  testing::internal::CaptureStdout();
  // A null slot takes the value silently and stays null.
  storeConfigValue("anything\n", slot, true);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(nullptr, slot);
  // The end of a table is no slot either: the line is reported there.
  const ConfigSectionTable *end = &slotOf(kefConfigSections, "options");
  ASSERT_EQ(crkEnd, end->kind);
  testing::internal::CaptureStdout();
  // The "%s" is printed as text, not used as a format.
  storeConfigValue("100%s\n", end, true);
  EXPECT_EQ("\nERROR: Unexpected configuration data: 100%s\n\n", testing::internal::GetCapturedStdout());
  // The slot stays at the end row instead of moving past it.
  EXPECT_EQ(crkEnd, end->kind);
}

} // namespace
