/*
 * Reads the product configuration files into static records through section tables. Each table is
 * a run of section rows, each followed by the slots its values fill in order, and ends with an end
 * row. readConfigSections joins continued lines with readConfigLine, skips "*" lines, and opens a
 * section on each "#" line through findConfigSection. Other lines go to storeConfigValue, which
 * fills the current slot and moves on. findConfigSection and storeConfigValue share listCounter,
 * the next entry of a list slot. Reading stops at the options section, leaving the file open for
 * option words.
 */
#include "cmdline/ConfigFile.h"

#include "cmdline/Product.h"
#include "cmdline/ProductEnvironment.h"
#include "foundation/Assertion.h"
#include "foundation/Exception.h"
#include "foundation/PathText.h"
#include "foundation/PlatformName.h"
#include "foundation/TextConversion.h"
#include "platform/Environment.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace {

// The values of the configuration files. Nothing reads them once stored; they
// stay for the run.
struct LyrConfigRecord {
  // Array sizes set how many value lines each list slot takes, for example 1024 help lines.
  std::string help[1024];
  std::string messages[3];
  std::string levels[500];
  std::int32_t development[4];
  std::int32_t cyclomatic[5];
  std::int32_t paths[3];
  std::int32_t general[8];
  std::int32_t comments[2];
  std::string format[2];
};

// Same layout, plus the characters, internal, debugging and bathtub sections, and five general
// numbers instead of eight.
struct LyrppConfigRecord {
  std::string help[1024];
  std::string characters;
  std::int32_t internal;
  std::string messages[3];
  std::string levels[500];
  std::int32_t development[4];
  std::int32_t cyclomatic[5];
  std::int32_t paths[3];
  std::string debugging;
  std::int32_t general[5];
  std::int32_t comments[2];
  std::int32_t bathtub[2];
};

struct KefConfigRecord {
  std::string help[1024];
};

// The section tables hold pointers into these records.
LyrConfigRecord lyrConfig;
LyrppConfigRecord lyrppConfig;
KefConfigRecord kefConfig;

// The next entry of the list slot being filled.
std::int32_t listCounter = 0;

constexpr ConfigSectionTable section(const char *name) { return {crkSection, name, nullptr, nullptr, 0}; }
constexpr ConfigSectionTable optionsSection() { return {crkOptions, "options", nullptr, nullptr, 0}; }
constexpr ConfigSectionTable endOfTable() { return {crkEnd, nullptr, nullptr, nullptr, 0}; }
constexpr ConfigSectionTable text(std::string &slot) { return {crkText, nullptr, &slot, nullptr, 1}; }
constexpr ConfigSectionTable number(std::int32_t &slot) { return {crkNumber, nullptr, nullptr, &slot, 1}; }
// The entry count comes from the array, so textList(lyrConfig.help) has count 1024.
template <std::size_t N> constexpr ConfigSectionTable textList(std::string (&slots)[N]) {
  return {crkTextList, nullptr, slots, nullptr, static_cast<std::int32_t>(N)};
}

// Space, or tab through carriage return; independent of the C locale, unlike std::isspace.
bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isVariableNameChar(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

// A decimal int at the start of the text, blanks before it skipped; nothing
// when there is none or it does not fit.
std::optional<std::int32_t> leadingNumber(const char *text) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  while (isAsciiSpace(*p))
    ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  if (!isAsciiDigit(*p))
    return std::nullopt;
  // A negative number may reach 2147483648 in magnitude, so "-2147483648" fits while "2147483648"
  // gives nothing.
  const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
  long long value = 0;
  for (; isAsciiDigit(*p); ++p) {
    // Checking after each digit keeps value at or below the limit, so value * 10 + 9 cannot
    // overflow a long long. Any text after the digits is ignored: "12abc" gives 12.
    value = value * 10 + (*p - '0');
    if (value > limit)
      return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// The value of an environment variable, in the internal encoding once there
// is a product.
std::optional<std::string> variableValue(const std::string &name) {
  // With a current product, its environment is asked instead of the process's own.
  if (const C_Product *product = C_currentProduct())
    return productEnvironmentValue(*product, name);
  return platform::environmentValue(name);
}

void reportUnexpectedData(const char *line) {
  std::printf("\nERROR: Unexpected configuration data: %s\n", line);
}

} // namespace

// Rows follow the order of the sections and values in the file.
constinit const ConfigSectionTable lyrConfigSections[] = {
    section("help"),
    textList(lyrConfig.help),
    section("messages"),
    text(lyrConfig.messages[0]),
    text(lyrConfig.messages[1]),
    text(lyrConfig.messages[2]),
    section("levels"),
    textList(lyrConfig.levels),
    section("development"),
    number(lyrConfig.development[0]),
    number(lyrConfig.development[1]),
    number(lyrConfig.development[2]),
    number(lyrConfig.development[3]),
    section("cyclomatic"),
    number(lyrConfig.cyclomatic[0]),
    number(lyrConfig.cyclomatic[1]),
    number(lyrConfig.cyclomatic[2]),
    number(lyrConfig.cyclomatic[3]),
    number(lyrConfig.cyclomatic[4]),
    section("paths"),
    number(lyrConfig.paths[0]),
    number(lyrConfig.paths[1]),
    number(lyrConfig.paths[2]),
    section("general"),
    number(lyrConfig.general[0]),
    number(lyrConfig.general[1]),
    number(lyrConfig.general[2]),
    number(lyrConfig.general[3]),
    number(lyrConfig.general[4]),
    number(lyrConfig.general[5]),
    number(lyrConfig.general[6]),
    number(lyrConfig.general[7]),
    section("comments"),
    number(lyrConfig.comments[0]),
    number(lyrConfig.comments[1]),
    section("format"),
    {crkTextList, nullptr, &lyrConfig.format[0], nullptr, 1},
    {crkTextList, nullptr, &lyrConfig.format[1], nullptr, 1},
    optionsSection(),
    endOfTable(),
};

constinit const ConfigSectionTable lyrppConfigSections[] = {
    section("help"),
    textList(lyrppConfig.help),
    section("characters"),
    text(lyrppConfig.characters),
    section("internal"),
    number(lyrppConfig.internal),
    section("messages"),
    text(lyrppConfig.messages[0]),
    text(lyrppConfig.messages[1]),
    text(lyrppConfig.messages[2]),
    section("levels"),
    textList(lyrppConfig.levels),
    section("development"),
    number(lyrppConfig.development[0]),
    number(lyrppConfig.development[1]),
    number(lyrppConfig.development[2]),
    number(lyrppConfig.development[3]),
    section("cyclomatic"),
    number(lyrppConfig.cyclomatic[0]),
    number(lyrppConfig.cyclomatic[1]),
    number(lyrppConfig.cyclomatic[2]),
    number(lyrppConfig.cyclomatic[3]),
    number(lyrppConfig.cyclomatic[4]),
    section("paths"),
    number(lyrppConfig.paths[0]),
    number(lyrppConfig.paths[1]),
    number(lyrppConfig.paths[2]),
    section("debugging"),
    text(lyrppConfig.debugging),
    section("general"),
    number(lyrppConfig.general[0]),
    number(lyrppConfig.general[1]),
    number(lyrppConfig.general[2]),
    number(lyrppConfig.general[3]),
    number(lyrppConfig.general[4]),
    section("comments"),
    number(lyrppConfig.comments[0]),
    number(lyrppConfig.comments[1]),
    section("bathtub"),
    number(lyrppConfig.bathtub[0]),
    number(lyrppConfig.bathtub[1]),
    optionsSection(),
    endOfTable(),
};

constinit const ConfigSectionTable kefConfigSections[] = {
    section("help"),
    textList(kefConfig.help),
    optionsSection(),
    endOfTable(),
};

namespace {

// Reads one physical line, or as much of it as fits, into buffer: at most
// size - 1 characters, the newline included, then a NUL. A NUL byte in the
// file ends the text; the rest of the line up to its newline is passed over,
// but the newline itself is kept, so that the line still ends there. Gives
// the number of characters stored, or nothing at the end of the file.
std::optional<std::size_t> readLinePiece(char *buffer, std::size_t size, std::FILE *file) {
  std::size_t length = 0;
  bool passingOver = false;
  // Checking the first character separately tells the end of the file apart from an empty line.
  int c = std::getc(file);
  if (c == EOF)
    return std::nullopt;
  for (; c != EOF; c = std::getc(file)) {
    // After a NUL, characters are dropped until the newline, which is still stored to end the
    // piece.
    if (c == '\0') {
      passingOver = true;
    } else if (c == '\n') {
      buffer[length++] = '\n';
      break;
    } else if (!passingOver) {
      buffer[length++] = static_cast<char>(c);
      // Stopping at size - 1 leaves room for the NUL. The rest of the line stays in the file as
      // the next piece: with size 4, "abcd\n" is read as "abc" and then "d\n".
      if (length == size - 1)
        break;
    }
  }
  buffer[length] = '\0';
  return length;
}

// True when the file has nothing more to read.
bool atEndOfFile(std::FILE *file) {
  const int c = std::getc(file);
  if (c == EOF)
    return true;
  // The character is pushed back, so the peek consumes nothing.
  std::ungetc(c, file);
  return false;
}

} // namespace

char *readConfigLine(char *buffer, std::size_t size, std::FILE *file) {
  // size of at least 2 leaves room for one character and the NUL.
  U_ASSERT_THROW(buffer && size >= 2 && file);
  std::optional<std::size_t> read = readLinePiece(buffer, size, file);
  if (!read)
    return nullptr;
  std::size_t length = *read;
  // Each backslash-newline pair is cut off and the next piece appended: "a\\\n" then "b\n" gives
  // "ab\n".
  while (length >= 2 && buffer[length - 1] == '\n' && buffer[length - 2] == '\\') {
    length -= 2;
    buffer[length] = '\0';
    // A piece holds at most ConfigLineSize - 1 characters; the rest of a longer continuation line
    // is read as a line of its own.
    char piece[ConfigLineSize];
    read = readLinePiece(piece, sizeof piece, file);
    // At the end of the file, the cut pair stays removed and the text read so far is returned.
    if (!read)
      break;
    // Only what fits into buffer is appended; the remainder of the piece is lost.
    const std::size_t taken = std::min(*read, size - 1 - length);
    std::memcpy(buffer + length, piece, taken);
    length += taken;
    buffer[length] = '\0';
  }
  // A backslash as the last byte of the file is a continuation with nothing
  // to join, dropped as one before a newline is.
  if (length >= 1 && buffer[length - 1] == '\\' && atEndOfFile(file))
    buffer[--length] = '\0';
  return buffer;
}

std::string expandConfigText(const std::string &line, bool newlineEnds, bool substitute, bool escapes) {
  // The text ends at its first NUL as the C string it stands for would.
  std::size_t end = std::min(line.find('\0'), line.size());
  if (newlineEnds)
    end = std::min(end, line.find('\n'));
  std::string result;
  std::size_t i = 0;
  while (i < end) {
    const char c = line[i];
    if (substitute && c == '$') {
      if (i + 1 < end && line[i + 1] == '$') {
        result += '$';
        i += 2;
      } else if (i + 1 < end && line[i + 1] == '{') {
        // The closing brace is searched from i + 2 and must come before end: in "${HOME}/x", close
        // is 6, the name "HOME" is looked up, and i moves to 7.
        const std::size_t close = line.find('}', i + 2);
        if (close == std::string::npos || close >= end) {
          std::printf("\nERROR: Badly formed variable substitution:\n\t%s\n", line.c_str());
          // The text expanded so far is kept.
          break;
        }
        // An unset variable adds nothing.
        if (std::optional<std::string> value = variableValue(line.substr(i + 2, close - i - 2)))
          result += *value;
        i = close + 1;
      } else {
        std::size_t nameEnd = i + 1;
        // The name runs over letters, digits and "_": "$A1-b" looks up "A1" and continues at "-".
        while (nameEnd < end && isVariableNameChar(static_cast<unsigned char>(line[nameEnd])))
          ++nameEnd;
        // A "$" before any other character adds nothing; only the "$" is passed over.
        if (nameEnd > i + 1)
          if (std::optional<std::string> value = variableValue(line.substr(i + 1, nameEnd - i - 1)))
            result += *value;
        i = nameEnd;
      }
    } else if (escapes && c == '\\' && i + 1 < end) {
      const char next = line[i + 1];
      result += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      i += 2;
    } else {
      result += c;
      ++i;
    }
    // Stopping once the result is full; one substituted value can still overrun, which the cut
    // below removes.
    if (result.size() >= ConfigLineSize - 1)
      break;
  }
  if (result.size() > ConfigLineSize - 1)
    result.resize(ConfigLineSize - 1);
  return result;
}

void expandConfigLine(char *line, std::size_t size, bool newlineEnds, bool substitute, bool escapes) {
  U_ASSERT_THROW(line && size >= 1);
  // Passing the buffer as a C string ends the text at its first NUL.
  const std::string expanded = expandConfigText(line, newlineEnds, substitute, escapes);
  const std::size_t length = std::min(expanded.size(), size - 1);
  std::memcpy(line, expanded.data(), length);
  line[length] = '\0';
}

const ConfigSectionTable *findConfigSection(const char *line, const ConfigSectionTable *table,
                                            bool &continueReading) {
  U_ASSERT_THROW(line && *line == '#' && table);
  std::string word;
  // Only ASCII letters and digits after "#" count, so "#help section" gives the word "help".
  for (const char *p = line + 1;
       isAsciiLetter(static_cast<unsigned char>(*p)) || isAsciiDigit(static_cast<unsigned char>(*p)); ++p)
    word += *p;
  for (const ConfigSectionTable *row = table; row->kind != crkEnd; ++row) {
    if (row->kind != crkSection && row->kind != crkOptions)
      continue;
    // Only the row name's length is compared, so the word must begin with the name: "#helpfile"
    // opens help, while "#hel" opens nothing. The first matching row wins.
    if (U_strnicmp(word.c_str(), row->name, std::strlen(row->name)) == 0) {
      // Each section starts its lists at entry 0.
      listCounter = 0;
      continueReading = row->kind != crkOptions;
      // A section row directly followed by another section row would point at it, and its value
      // lines would be reported as unexpected.
      return row + 1;
    }
  }
  // The null slot makes storeConfigValue ignore value lines until the next "#" line.
  std::printf("\nERROR: Unknown section #%s\n", word.c_str());
  return nullptr;
}

void storeConfigValue(const char *line, const ConfigSectionTable *&slot, bool substitute) {
  if (!slot)
    return;
  switch (slot->kind) {
  case crkText:
    *slot->texts = expandConfigText(line, true, substitute, true);
    ++slot;
    break;
  case crkNumber:
    if (std::optional<std::int32_t> value = leadingNumber(line))
      *slot->numbers = *value;
    // A line without a usable number still uses up its slot.
    ++slot;
    break;
  case crkTextList:
  case crkNumberList:
    // Resets a counter out of range for this slot, such as one for a list with no entries.
    if (listCounter < 0 || listCounter >= slot->count) // a list without entries
      listCounter = 0;
    if (slot->count > 0) {
      if (slot->kind == crkTextList)
        slot->texts[listCounter] = expandConfigText(line, true, substitute, true);
      else if (std::optional<std::int32_t> value = leadingNumber(line))
        slot->numbers[listCounter] = *value;
    }
    // The slot moves on only after its last entry: levels takes 500 lines, and the 501st fills the
    // next slot.
    if (++listCounter >= slot->count) {
      listCounter = 0;
      ++slot;
    }
    break;
  default:
    // Reached when a section's slots ran into the next section or end row; the slot stays, so
    // later lines are reported too.
    reportUnexpectedData(line);
    break;
  }
}

bool readConfigSections(std::FILE *file, const ConfigSectionTable *table, bool substitute) {
  U_ASSERT_THROW(file && table);
  // Value lines before the first "#" line have no slot and are ignored.
  const ConfigSectionTable *slot = nullptr;
  char line[ConfigLineSize];
  while (readConfigLine(line, sizeof line, file)) {
    if (line[0] == '*')
      continue;
    if (line[0] == '#') {
      bool continueReading = true;
      slot = findConfigSection(line, table, continueReading);
      // The options line stops reading; the file is left just after it.
      if (!continueReading)
        return true;
    } else {
      storeConfigValue(line, slot, substitute);
    }
  }
  return false;
}

QL_FileTranslatorPtr readProductConfigFile(QL_EncodingKind kind, const std::string &tempDir,
                                           const char *binDir, const std::string &productWord,
                                           const ConfigSectionTable *table, bool substitute) {
  // The directory is taken into the internal encoding before its backslashes
  // become "/", so that no second byte of a double-byte character is taken
  // for a separator.
  const std::string directory = QL_toForwardSlashes(QL_nameToInternal(binDir ? binDir : "", kind));
  // The path is joined in the internal encoding and then converted back to the encoding kind for
  // opening.
  const std::string path =
      QL_fromInternal(QL_addExtension(QL_joinPath(directory, productWord), ".cfg"), kind);
  QL_FileTranslatorPtr translator(new QL_FileTranslator(kind, tempDir));
  // A directory of that name is refused by the opening itself.
  std::FILE *file = translator->open(path, false, QL_Utf8Mark::skipped);
  if (!file) {
    std::fprintf(stderr, "\nERROR: Unable to open configuration file %s\n\n", path.c_str());
    return QL_FileTranslatorPtr();
  }
  // The result is not needed here: whether reading stopped at the options line or at the end of
  // the file, the translator is returned.
  readConfigSections(file, table, substitute);
  // A file that opens but fails part way would leave options unread.
  if (std::ferror(file))
    throw U_UserException("Cannot read file: '" + path + "'.");
  // The caller reads option words on from where the section reading stopped.
  return translator;
}
