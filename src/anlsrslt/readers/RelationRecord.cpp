/*
 * Reads relation records (tag "R") and dispatches them. The kind "I" goes to the include reader.
 * Any other kind is parsed into two interned names, an unsigned line and flag letters, and
 * resolved to symbols. A relation whose symbols are both found goes to the listeners registered
 * for its kind letter. Listeners live in a singleton map keyed by that letter. Each
 * registerRelationListener call also registers the line handler. P_flagsFromLetters is shared with
 * the include reader, and the accessors at the end read a relation's fields after a null check.
 */
#include "anlsrslt/readers/RelationRecord.h"

#include "anlsrslt/model/RecordTokens.h"
#include "anlsrslt/readers/DefineRecord.h"
#include "anlsrslt/readers/ListenerList.h"
#include "anlsrslt/readers/RecordFields.h"
#include "anlsrslt/readers/RelationInclude.h"
#include "anlsrslt/readers/SourceFileReader.h"
#include "cmdline/OnceAnswer.h"
#include "cmdline/Options.h"
#include "foundation/Assertion.h"
#include "foundation/StringStore.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The '-' entry adds no bit but counts as a known letter, so it is never reported as undefined.
constexpr P_FlagLetter kRelationFlags[] = {
    {'R', P_relationFlagR}, {'W', P_relationFlagW}, {'V', P_relationFlagV},
    {'1', P_relationFlag1}, {'5', P_relationFlag5}, {'2', P_relationFlag2},
    {'3', P_relationFlag3}, {'7', P_relationFlag7}, {'-', 0},
};

// The relation listeners by kind letter, ordered as signed characters.
struct RelationListeners {
  // The key is signed char on both insertion and lookup, so a kind letter finds the same list
  // however plain char is signed.
  std::map<signed char, P_ListenerList<P_RelationListener>> byKind;
};

std::map<signed char, P_ListenerList<P_RelationListener>> &relationListenersByKind() {
  return U_singletonAfterInternPool<RelationListeners>().byKind;
}

void writeLine(const char *text, std::string_view rest) {
  std::fputs(text, stdout);
  std::fwrite(rest.data(), 1, rest.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A null pointer goes to assertFailed before it could be dereferenced.
const P_Relation &relationOf(const P_Relation *rel) {
  if (0 == rel)
    assertFailed("RelationRecord", __LINE__, "0 != rel && \"Dont dereference 0.\"", true);
  return *rel;
}

} // namespace

bool showRelationErrors() {
  static C_OnceAnswer<bool> answer([] { return debugFlag("show-relation-errors"); });
  return answer.get();
}

// Takes letters until a read fails, normally at the end of the line, and ORs in the bit of each
// known letter. For example, "R W -" with the relation table gives R|W. An unknown letter adds
// nothing and, under show-relation-errors, is printed. The loop always leaves fields in the failed
// state.
std::uint32_t P_flagsFromLetters(P_RecordFields &fields, const P_FlagLetter *table, std::size_t size) {
  std::uint32_t flags = 0;
  char letter = 0;
  while (fields.letter(letter)) {
    const P_FlagLetter *found = std::find_if(
        table, table + size, [letter](const P_FlagLetter &entry) { return entry.letter == letter; });
    if (found != table + size)
      flags |= found->bit;
    else if (showRelationErrors())
      writeLine("Undefined flag for relation record: ", std::string_view(&letter, 1));
  }
  return flags;
}

std::uint32_t relationFlagsFromLetters(P_RecordFields &fields) {
  return P_flagsFromLetters(fields, kRelationFlags);
}

void handleRelationRecord(const std::string &line) {
  P_RecordFields fields(line);
  const std::string_view tag = fields.word();
  // The kind follows the three-character tag "<R>", so "<R>I" gives "I". A bare "<R>" gives an
  // empty kind, which is dispatched under key '\0'.
  const std::string_view kind = tag.size() > 3 ? tag.substr(3) : std::string_view();
  if (kind == "I") {
    handleIncludeRelation(line);
    return;
  }
  P_NameToken objectToken;
  P_NameToken subjectToken;
  // The line of a relation is unsigned 32-bit: a negative one, or one past
  // that range, makes the record malformed.
  std::uint32_t number = 0;
  // A missing name leaves an empty token and fails every later field; only a line that is present
  // but negative or past the unsigned 32-bit range stops the record here.
  fields.name(objectToken).name(subjectToken).line(number);
  if (fields.unfitNumber()) {
    if (showRelationErrors())
      P_reportSkippedRecord("R");
    return;
  }
  const char *object = internString(objectToken.str().c_str());
  const char *subject = internString(subjectToken.str().c_str());
  P_Symbol *objectSym = P_findRecordSymbol(object);
  P_Symbol *subjectSym = P_findRecordSymbol(subject);
  // Flags are read before the symbol check, so undefined flag letters are reported even for a
  // record that is dropped next.
  const std::uint32_t flags = relationFlagsFromLetters(fields);
  if (!objectSym || !subjectSym) {
    if (showRelationErrors())
      writeLine("Undefined symbol for relation record: ", line);
    return;
  }
  const P_CountedPtr<P_Relation> relation =
      P_makeCounted<P_Relation>(object, subject, number, objectSym, subjectSym, flags);
  // The listener receives the plain char, while the map is indexed by its signed-char value,
  // matching registerRelationListener.
  const char key = kind.empty() ? '\0' : kind[0];
  // Indexing with [] adds an empty list for a kind that has no registered listener.
  relationListenersByKind()[static_cast<signed char>(key)].notify(key, relation);
}

void registerRelationListener(char kind, P_RelationListener listener) {
  registerRecordHandler("R", handleRelationRecord);
  relationListenersByKind()[static_cast<signed char>(kind)].addOnce(listener);
}

// Every accessor goes through relationOf, so a null relation reaches the assertion instead of
// being read.
const char *P_relationObject(const P_Relation *rel) { return relationOf(rel).m_object; }
const char *P_relationSubject(const P_Relation *rel) { return relationOf(rel).m_subject; }
P_Symbol *P_relationObjectSymbol(const P_Relation *rel) { return relationOf(rel).m_objectSym; }
P_Symbol *P_relationSubjectSymbol(const P_Relation *rel) { return relationOf(rel).m_subjectSym; }
std::uint32_t P_relationLine(const P_Relation *rel) { return relationOf(rel).m_line; }
bool P_relationHasFlagR(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlagR; }
bool P_relationHasFlagW(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlagW; }
bool P_relationHasFlagV(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlagV; }
bool P_relationHasFlag1(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlag1; }
bool P_relationHasFlag5(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlag5; }
bool P_relationHasFlag2(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlag2; }
bool P_relationHasFlag3(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlag3; }
bool P_relationHasFlag7(const P_Relation *rel) { return relationOf(rel).m_flags & P_relationFlag7; }
