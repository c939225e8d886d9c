/*
 * Parses "LIT" record lines into literal objects and collects them in one static set for the run.
 * readLiteralRecord reads the fields with P_RecordFields into static buffers that are reused from
 * line to line. It turns the letter and word fields into codes through the small mapping functions
 * at the end of the file, and builds the literal from interned strings. readAndStoreLiteral
 * inserts the result or reports the skipped line. Because the buffers are shared statics, one line
 * is parsed at a time.
 */
#include "anlsrslt/readers/LiteralRecord.h"

#include "anlsrslt/model/RecordTokens.h"
#include "anlsrslt/model/SymbolTable.h"
#include "anlsrslt/readers/RecordFields.h"
#include "anlsrslt/readers/SourceFileReader.h"
#include "foundation/ScratchText.h"
#include "foundation/StringStore.h"

namespace {

// Lower case of the "C" locale; other bytes stay.
char asciiLower(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : c;
}

// The fields of one line, kept from line to line so that reading a line
// allocates nothing once they have grown.
struct LiteralFields {
  std::string text;
  std::string suffix;
  std::string kind;
  std::string entity;
};

// Gives back the room of the fields after a long line, however reading it
// ends.
struct LongFieldsRelease {
  LiteralFields &fields;
  // Runs on every return path of readLiteralRecord, the early unset returns included, so growth
  // from a long line is given back on each of them.
  ~LongFieldsRelease() {
    for (std::string *field : {&fields.text, &fields.suffix, &fields.kind, &fields.entity})
      U_releaseLongScratch(*field);
  }
};

} // namespace

P_LiteralSet &literalRecords() {
  static P_LiteralSet literals;
  return literals;
}

void registerLiteralHandler() { registerRecordHandler("LIT", handleLiteralRecord); }

void handleLiteralRecord(const std::string &line) { readAndStoreLiteral(line, literalRecords()); }

void readAndStoreLiteral(const std::string &line, P_LiteralSet &set) {
  LiteralPtr literal = readLiteralRecord(line);
  if (!literal.isSet()) {
    if (SymbolTable::showSymbolErrors())
      P_reportSkippedRecord("LIT");
    return;
  }
  set.insert(std::move(literal));
}

LiteralPtr readLiteralRecord(const std::string &line) {
  static LiteralFields fields;
  // Declared before any parsing so its destructor runs only after the returned literal has
  // interned copies of the field texts.
  const LongFieldsRelease release{fields};
  P_RecordFields in(line);
  // Every field starts with a value, so that nothing of a line read only in
  // part is left over from an earlier one.
  U_RefPtr<FilenameProxy> file;
  std::int32_t number = 0;
  std::int32_t column = 0;
  char mark = '\0';
  char inclusion = '\0';
  char scope = '\0';
  char typeLetter = '\0';
  // The tag is checked before any field is read into the buffers, so a foreign line returns
  // without touching them.
  const std::string_view tag = in.word();
  if (tag != "<LIT>")
    return LiteralPtr();
  in.quoted(fields.text).word(fields.suffix).letter(mark).file(file).line(number).number(column);
  in.letter(inclusion).word(fields.kind).word(fields.entity).letter(scope).letter(typeLetter);
  // `!in` catches any field that failed, a negative or oversized line included. The size test
  // keeps a shifted line from being built, even though literalTypeFromCode would return 0 for such
  // a kind.
  if (!in || fields.kind.size() != 2)
    return LiteralPtr();
  return LiteralPtr(new P_Literal(internString(fields.text.c_str()), internString(fields.suffix.c_str()),
                                  literalSuffixFlags(fields.suffix), literalMarkFromChar(mark),
                                  std::move(file), number, column, literalInclusionFromChar(inclusion),
                                  literalTypeFromCode(fields.kind), internString(fields.entity.c_str()),
                                  static_cast<std::uint8_t>(P_decodeRecordChar(scope)),
                                  literalTypeLetterFromChar(typeLetter)));
}

// Letter case is folded first, so "UL" and "ul" give the same flags.
std::uint8_t literalSuffixFlags(std::string_view suffix) {
  std::string lower(suffix);
  for (char &c : lower)
    c = asciiLower(c);
  // "-" returns before any other test; an empty suffix matches nothing below and gives 0.
  if (lower == "-")
    return P_suffixNone;
  // After the unsigned test only the first match of the chain counts. For example, "ULL" becomes
  // "ull" and gives unsigned plus long long. "ui64" gives unsigned plus long long through the last
  // branch. "lf" gives long only, because the 'l' test comes before 'f'.
  std::uint8_t flags = lower.find('u') != std::string::npos ? P_suffixUnsigned : 0;
  if (lower.find("ll") != std::string::npos)
    flags |= P_suffixLongLong;
  else if (lower.find('l') != std::string::npos)
    flags |= P_suffixLong;
  else if (lower.find('f') != std::string::npos)
    flags |= P_suffixFloat;
  else if (lower.find("i64") != std::string::npos)
    flags |= P_suffixLongLong;
  return flags;
}

std::uint16_t literalTypeFromCode(std::string_view kind) {
  if (kind.size() != 2)
    return 0;
  std::uint16_t bits = 0;
  // An unknown first letter leaves bits at 0 while the second letter still adds its bit, so "XE"
  // gives only the E bit.
  switch (kind[0]) {
  case 'B':
    bits = P_litTypeB;
    break;
  case 'C':
    bits = P_litTypeC;
    break;
  case 'D':
    bits = P_litTypeD;
    break;
  case 'F':
    bits = P_litTypeF;
    break;
  case 'H':
    bits = P_litTypeH;
    break;
  case 'L':
    bits = P_litTypeL;
    break;
  case 'O':
    bits = P_litTypeO;
    break;
  case 'S':
    bits = P_litTypeS;
    break;
  default:
    break;
  }
  if (kind[1] == 'E')
    bits |= P_litTypeE;
  else if (kind[1] == 'W')
    bits |= P_litTypeW;
  return bits;
}

std::uint8_t literalTypeLetterFromChar(char letter) {
  switch (letter) {
  case 'M':
    return P_typeLetterM;
  case 'F':
    return P_typeLetterF;
  case 'T':
    return P_typeLetterT;
  case 'D':
    return P_typeLetterD;
  case 'B':
    return P_typeLetterB;
  case 'E':
    return P_typeLetterE;
  case 'O':
    return P_typeLetterO;
  case 'A':
    return P_typeLetterA;
  case 'S':
    return P_typeLetterS;
  case 'U':
    return P_typeLetterU;
  case 'P':
    return P_typeLetterP;
  case 'C':
    return P_typeLetterC;
  default:
    return P_typeLetterOther;
  }
}

// Every letter other than '-' and 'N' maps to the P mark.
std::uint32_t literalMarkFromChar(char letter) {
  if (letter == '-')
    return P_markNone;
  return letter == 'N' ? P_markN : P_markP;
}

std::uint32_t literalInclusionFromChar(char letter) {
  return letter == 'I' ? P_literalIncluded : P_literalInMain;
}
