/*
 * Tests how QL_FileTranslator opens a file of a given encoding kind and returns a stdio stream of
 * its text in the internal encoding. When the kind needs conversion, it makes a temporary
 * converted copy in the scratch directory m_temp. Each test builds a translator on m_temp, opens a
 * fixture in text or binary mode and reads the stream to its end. It then checks the bytes,
 * whether a copy was made, and that m_temp holds no entry once the translator is closed or
 * destroyed. The reference-counted handle QL_FileTranslatorPtr is checked to delete the copy only
 * with its last holder.
 */
#include "foundation/FileTranslator.h"

#include "cmdline/Product.h"
#include "foundation/Codecs.h"
#include "foundation/Language.h"
#include "foundation/TranslateException.h"
#include "support/Bytes.h"
#include "support/ProductFixture.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

namespace {

using test_support::EnvironmentVariable;
using test_support::ScratchDirectory;

// Counts the entries now in the scratch directory; tests end by expecting zero, which shows that
// no temporary copy outlived its translator.
std::size_t entryCount(const ScratchDirectory &directory) {
  const std::filesystem::directory_iterator entries(directory.path());
  return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Reads the stream from its current position to the end in 512-byte blocks. A read that returns
// zero, at end of file or on an error, ends the loop, so a failed read shows only as a shorter
// text.
std::string readAll(std::FILE *file) {
  std::string text;
  char block[512];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0)
    text.append(block, n);
  return text;
}

class FileTranslatorTest : public test_support::ProductFixture {};

TEST_F(FileTranslatorTest, EachKindReadsAsTheInternalEncoding) {
  struct Case {
    const char *label;
    QL_EncodingKind kind;
    std::string file;
    std::string expected;
  };
  // Filler for the case whose label puts a multibyte sequence across the read buffer: 1031 bytes
  // plus the 3-byte sequence make a 1034-byte file, and the expected text keeps the filler
  // unchanged.
  const std::string padding(1031, 'a');
  // Each case pairs the file's bytes with the text the stream must give. The marked UTF cases show
  // that a byte order mark of each width and order is detected and dropped. The empty cases show
  // that an empty file still opens and reads as nothing.
  const Case cases[] = {
      {"EUC", eceEUC, BYTES("\xA4\xA2\x41\x8E\xB1\n"), BYTES("\xA4\xA2\x41\x8E\xB1\n")},
      {"none", eceNone, BYTES("\x82\xA0\n"), BYTES("\x82\xA0\n")},
      {"Shift_JIS", eceSJIS, BYTES("\x82\xA0\x41\xB1\n"), BYTES("\xA4\xA2\x41\x8E\xB1\n")},
      {"old JIS", eceOldJIS, BYTES("\x1B$@\x30\x21\x1B(J\n"), BYTES("\xB0\xA1\n")},
      {"new JIS", eceNewJIS, BYTES("\x1B$B\x30\x21\x1B(B\n"), BYTES("\xB0\xA1\n")},
      {"NEC JIS", eceNECJIS, BYTES("\x1BK\x30\x21\x1BH\n"), BYTES("\xB0\xA1\n")},
      {"UTF-8", eceUTF, BYTES("\xE3\x81\x82\x41\xEF\xBD\xB1\n"), BYTES("\xA4\xA2\x41\x8E\xB1\n")},
      {"UTF-8 with mark", eceUTF, BYTES("\xEF\xBB\xBF\xE3\x81\x82\n"), BYTES("\xA4\xA2\n")},
      {"UTF-16LE with mark", eceUTF, BYTES("\xFF\xFE\x42\x30\x41\x00\x0A\x00"), BYTES("\xA4\xA2\x41\n")},
      {"UTF-16BE with mark", eceUTF, BYTES("\xFE\xFF\x30\x42\x00\x41\x00\x0A"), BYTES("\xA4\xA2\x41\n")},
      {"UTF-32LE with mark", eceUTF, BYTES("\xFF\xFE\x00\x00\x42\x30\x00\x00\x0A\x00\x00\x00"),
       BYTES("\xA4\xA2\n")},
      {"UTF-32BE with mark", eceUTF, BYTES("\x00\x00\xFE\xFF\x00\x00\x30\x42\x00\x00\x00\x0A"),
       BYTES("\xA4\xA2\n")},
      {"UTF-8 across the read buffer", eceUTF, padding + BYTES("\xE3\x81\x82"), padding + BYTES("\xA4\xA2")},
      {"empty UTF-8", eceUTF, "", ""},
      {"empty Shift_JIS", eceSJIS, "", ""},
  };
  for (const Case &c : cases) {
    const std::string path = fixture(c.file);
    // EUC and none are read in place; every other kind is converted into a temporary copy whose
    // path differs from the fixture's.
    const bool converted = c.kind != eceEUC && c.kind != eceNone;
    std::string copy;
    {
      // The translator lives only in this block, so the checks after the block see what its close
      // and destruction left behind.
      QL_FileTranslator translator(c.kind, m_temp.path());
      std::FILE *file = translator.open(path, true);
      ASSERT_NE(nullptr, file) << c.label;
      EXPECT_EQ(c.expected, readAll(file)) << c.label;
      EXPECT_EQ(converted, translator.isTemporary()) << c.label;
      // The path the stream came from is saved before close, so the check after the block can tell
      // that a converted copy was deleted while the original of an unconverted kind is still
      // there.
      copy = translator.path();
      if (converted)
        EXPECT_NE(path, copy) << c.label;
      else
        EXPECT_EQ(path, copy) << c.label;
      translator.close();
      EXPECT_EQ(nullptr, translator.file()) << c.label;
    }
    EXPECT_EQ(!converted, std::filesystem::exists(copy)) << c.label;
    EXPECT_EQ(0u, entryCount(m_temp)) << c.label;
  }
}

TEST_F(FileTranslatorTest, TextModeReadsCrLfAsNewline) {
  struct Case {
    QL_EncodingKind kind;
    std::string file;
  };
  const Case cases[] = {
      {eceEUC, "a\r\nb\r\n"},
      {eceSJIS, "a\r\nb\r\n"},
      {eceNewJIS, "a\r\nb\r\n"},
      {eceUTF, "a\r\nb\r\n"},
      {eceUTF, BYTES("\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00\x0D\x00\x0A\x00")},
  };
  for (const Case &c : cases) {
    const std::string path = fixture(c.file);
    QL_FileTranslator text(c.kind, m_temp.path());
    // In text mode (second argument false) each CR LF pair reads as one newline, also when the
    // pairs come from a UTF-16 file; binary mode shows that conversion itself keeps the pairs.
    std::FILE *file = text.open(path, false);
    ASSERT_NE(nullptr, file) << c.kind;
    EXPECT_EQ("a\nb\n", readAll(file)) << c.kind;
  }
  // No close is called here, so the empty scratch directory shows that destroying a translator at
  // the end of its loop pass removes its copy.
  EXPECT_EQ(0u, entryCount(m_temp));
}

TEST_F(FileTranslatorTest, BinaryModeKeepsCrLf) {
  struct Case {
    QL_EncodingKind kind;
    std::string file;
    std::string expected;
  };
  // A lone CR at the end is kept too, and for the converted kinds only the non-ASCII bytes change
  // while CR LF passes through.
  const Case cases[] = {
      {eceEUC, "a\r\nb\r", "a\r\nb\r"},
      {eceNone, "a\r\nb\r", "a\r\nb\r"},
      {eceSJIS, BYTES("\x82\xA0\r\nb\r"), BYTES("\xA4\xA2\r\nb\r")},
      {eceOldJIS, "a\r\nb\r", "a\r\nb\r"},
      {eceUTF, BYTES("\xE3\x81\x82\r\nb\r"), BYTES("\xA4\xA2\r\nb\r")},
  };
  for (const Case &c : cases) {
    QL_FileTranslator translator(c.kind, m_temp.path());
    std::FILE *file = translator.open(fixture(c.file), true);
    ASSERT_NE(nullptr, file) << c.kind;
    EXPECT_EQ(c.expected, readAll(file)) << c.kind;
  }
  EXPECT_EQ(0u, entryCount(m_temp));
}

// Skipping the mark reads a file as though its bytes after the mark were the
// whole file, in every kind that is read as it is or converted byte by byte;
// without the mark, or with it kept, nothing changes.
TEST_F(FileTranslatorTest, ASkippedMarkGoesBeforeAnyConversion) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string partial = "\xEF\xBB";
  const std::string utf16Mark = "\xFF\xFE";
  struct Case {
    const char *label;
    std::string bytes;
    std::string afterTheMark; // the bytes that are read when the mark is skipped
  };
  // Each case's second text is what skipping must leave: at most one mark, and only at offset
  // zero, is removed. The second of two marks, a mark after a space or on a later line, part of a
  // mark and a UTF-16 mark all stay.
  const Case cases[] = {
      {"a mark before the text", mark + "a\r\nb\n", "a\r\nb\n"},
      {"a mark before Shift_JIS text", mark + BYTES("\x82\xA0\n"), BYTES("\x82\xA0\n")},
      {"a mark alone", mark, ""},
      {"two marks", mark + mark + "a\n", mark + "a\n"},
      {"a mark after the first byte", " " + mark + "a\n", " " + mark + "a\n"},
      {"a mark on a later line", "a\n" + mark + "b\n", "a\n" + mark + "b\n"},
      {"part of a mark", partial + "a\n", partial + "a\n"},
      {"part of a mark alone", "\xEF", "\xEF"},
      {"a UTF-16 mark", utf16Mark + "a\n", utf16Mark + "a\n"},
      {"empty", "", ""},
  };
  // Reads the file as the opening with that mark argument gives it; without
  // one, as every other file is opened.
  auto read = [&](QL_EncodingKind kind, const std::string &bytes, bool binary,
                  std::optional<QL_Utf8Mark> mark = std::nullopt) {
    // Each call makes its own fixture file and translator, so the two reads compared in one
    // expectation never share a stream or a copy.
    QL_FileTranslator translator(kind, m_temp.path());
    const std::string path = fixture(bytes);
    std::FILE *file = mark ? translator.open(path, binary, *mark) : translator.open(path, binary);
    EXPECT_NE(nullptr, file) << kind;
    return file ? readAll(file) : std::string();
  };
  // Only the kinds read in place or converted byte by byte are compared here; UTF is checked apart
  // below, because its own translation already drops a leading mark.
  for (const QL_EncodingKind kind : {eceNone, eceEUC, eceSJIS, eceOldJIS, eceNewJIS, eceNECJIS}) {
    for (const Case &c : cases) {
      for (const bool binary : {false, true}) {
        const std::string label =
            std::string(c.label) + " kind " + std::to_string(kind) + (binary ? " rb" : " r");
        // Skipping must read the same as keeping the mark on a file that never had it, which shows
        // the mark goes from the raw bytes before any conversion or CR LF folding.
        EXPECT_EQ(read(kind, c.afterTheMark, binary, QL_Utf8Mark::kept),
                  read(kind, c.bytes, binary, QL_Utf8Mark::skipped))
            << label;
        // An open without the mark argument must read as kept, so the default leaves the mark in
        // place.
        EXPECT_EQ(read(kind, c.bytes, binary, QL_Utf8Mark::kept), read(kind, c.bytes, binary)) << label;
      }
    }
  }
  // The text that the mark was before, in the internal encoding.
  EXPECT_EQ("a\nb\n", read(eceSJIS, mark + "a\r\nb\n", false, QL_Utf8Mark::skipped));
  // In binary mode under Shift_JIS, skipping leaves only the following text to be converted.
  EXPECT_EQ(BYTES("\xA4\xA2\n"), read(eceSJIS, mark + BYTES("\x82\xA0\n"), true, QL_Utf8Mark::skipped));
  EXPECT_EQ("a\n", read(eceEUC, mark + "a\n", true, QL_Utf8Mark::skipped));
  // Kept, the mark is the bytes it is, or what Shift_JIS makes of them.
  EXPECT_EQ(mark + "a\n", read(eceEUC, mark + "a\n", true, QL_Utf8Mark::kept));
  // Kept under Shift_JIS, the three mark bytes are converted like any other bytes and come out as
  // these four.
  EXPECT_EQ(BYTES("\xFE\xBD\x8E\xBF") + "a\n", read(eceSJIS, mark + "a\n", true, QL_Utf8Mark::kept));
  // A UTF file's translation drops a mark at its start itself: skipping it
  // reads the same.
  for (const Case &c : cases)
    EXPECT_EQ(read(eceUTF, c.bytes, false, QL_Utf8Mark::kept),
              read(eceUTF, c.bytes, false, QL_Utf8Mark::skipped))
        << c.label << " UTF";
  // With UTF, skipping the mark and folding CR LF in text mode work together on one file.
  EXPECT_EQ("a\nb\n", read(eceUTF, mark + "a\r\nb\n", false, QL_Utf8Mark::skipped));
  EXPECT_EQ(0u, entryCount(m_temp));
}

TEST_F(FileTranslatorTest, UtfFileStaysUtfWhenTheLanguageSelectsNoEncoding) {
  // With the language set to a UTF-8 locale, the UTF file is not converted: the stream gives its
  // bytes as they are, but still without the leading mark.
  m_lang.set("C.UTF-8");
  const std::string path = fixture(BYTES("\xEF\xBB\xBF\xE3\x81\x82\n"));
  QL_FileTranslator translator(eceUTF, m_temp.path());
  std::FILE *file = translator.open(path, true);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(BYTES("\xE3\x81\x82\n"), readAll(file));
}

TEST_F(FileTranslatorTest, MissingFileGivesNoStreamAndLeavesNoCopy) {
  // A directory where a file is expected cannot be opened either.
  const std::string directory = m_files.makeDirectory("directory.txt");
  for (QL_EncodingKind kind : {eceNone, eceEUC, eceSJIS, eceOldJIS, eceNewJIS, eceNECJIS, eceUTF}) {
    for (const std::string &path : {m_files / "missing.txt", directory}) {
      QL_FileTranslator translator(kind, m_temp.path());
      // Neither a missing path nor a directory yields a stream, and for each kind the translator
      // reports no temporary copy and leaves none in m_temp.
      EXPECT_EQ(nullptr, translator.open(path, false)) << kind << " " << path;
      EXPECT_FALSE(translator.isTemporary()) << kind << " " << path;
      EXPECT_EQ(0u, entryCount(m_temp)) << kind << " " << path;
    }
  }
}

// A file that opens but cannot be read (the process's own memory file fails
// its first read) is an error, never an empty text.
TEST_F(FileTranslatorTest, UnreadableFileIsAnErrorAndLeavesNoCopy) {
  const std::string unreadable = "/proc/self/mem";
  // Only Shift_JIS and the JIS kinds are tried; for each, the failed read surfaces as
  // QL_TranslateException whose message names the path.
  for (QL_EncodingKind kind : {eceSJIS, eceOldJIS, eceNewJIS, eceNECJIS}) {
    QL_FileTranslator translator(kind, m_temp.path());
    // Standard error is captured around the open, so any output there stays out of the test log.
    testing::internal::CaptureStderr();
    try {
      translator.open(unreadable, false);
      ADD_FAILURE() << "no exception for kind " << kind;
    } catch (const QL_TranslateException &e) {
      EXPECT_EQ("Cannot read file: '" + unreadable + "'.", std::string(e.what())) << kind;
    }
    testing::internal::GetCapturedStderr();
    // After the exception the translator holds no stream and m_temp is empty, so any copy begun
    // for the read was removed.
    EXPECT_EQ(nullptr, translator.file()) << kind;
    EXPECT_EQ(0u, entryCount(m_temp)) << kind;
  }
}

TEST_F(FileTranslatorTest, KindsWithoutConversionAreRefused) {
  const std::string path = fixture("text\n");
  // eceInvalid is refused at open with QL_InvalidEncodingException, whose message is
  // InvalidEncoding, and no stream is left behind.
  QL_FileTranslator invalid(eceInvalid, m_temp.path());
  try {
    invalid.open(path, false);
    ADD_FAILURE() << "no exception";
  } catch (const QL_InvalidEncodingException &e) {
    EXPECT_STREQ("InvalidEncoding", e.what());
  }
  EXPECT_EQ(nullptr, invalid.file());

  // A kind beyond the known ones has no byte converter: the partly made copy
  // goes, and both files are closed.
  QL_FileTranslator unknown(static_cast<QL_EncodingKind>(8), m_temp.path());
  EXPECT_THROW(unknown.open(path, false), QL_InvalidEncodingException);
  EXPECT_EQ(nullptr, unknown.file());
  EXPECT_FALSE(unknown.isTemporary());
  EXPECT_EQ(0u, entryCount(m_temp));
}

TEST_F(FileTranslatorTest, SharedTranslatorGoesWithItsLastHandle) {
  const std::string path = fixture(BYTES("\x82\xA0"));
  // The translator is shared through QL_FileTranslatorPtr, whose count is the number of handles
  // now holding it.
  QL_FileTranslatorPtr first(new QL_FileTranslator(eceSJIS, m_temp.path()));
  ASSERT_NE(nullptr, first->open(path, true));
  const std::string copy = first->path();
  EXPECT_TRUE(std::filesystem::exists(copy));
  {
    QL_FileTranslatorPtr second(first);
    EXPECT_EQ(2u, first.count());
    // Assigning a handle to itself leaves the count at 2, so self-assignment neither drops nor
    // adds a reference.
    second = second;
    EXPECT_EQ(2u, first.count());
    QL_FileTranslatorPtr third;
    // A default handle holds nothing until assigned; after the assignment it points to the same
    // translator and the count rises to 3.
    third = second;
    EXPECT_EQ(3u, first.count());
    EXPECT_EQ(first.pointer(), third.pointer());
  }
  // Leaving the block drops two handles, and the translator and its converted copy live on while
  // one handle remains.
  EXPECT_EQ(1u, first.count());
  EXPECT_TRUE(std::filesystem::exists(copy));
  // Replacing the last handle with an empty one destroys the translator, which deletes its
  // temporary copy.
  first = QL_FileTranslatorPtr();
  EXPECT_FALSE(first.isSet());
  EXPECT_FALSE(std::filesystem::exists(copy));
}

} // namespace
