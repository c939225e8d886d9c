/*
 * Reads "ALLOC" lines into counted allocation records, keeps them in a run-long list and hands
 * each one to the plain listeners. handleAllocRecord splits the line with P_RecordFields and reads
 * the rest after the name at most twice: first without a kind word when two blanks follow the
 * name, then with one. Malformed records and names without a symbol are dropped before a record is
 * made. The record list lives in a singleton made after the intern pool, and the listener lists
 * are function-local statics.
 */
#include "anlsrslt/readers/AllocRecord.h"

#include "anlsrslt/model/RecordTokens.h"
#include "anlsrslt/readers/DefineRecord.h"
#include "anlsrslt/readers/ListenerList.h"
#include "anlsrslt/readers/RecordFields.h"
#include "anlsrslt/readers/SourceFileReader.h"
#include "foundation/ScratchText.h"
#include "foundation/StringStore.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace {

struct AllocState {
  std::vector<P_CountedPtr<P_AllocRecord>> records;
};

P_ListenerList<AllocListener> &allocListeners() {
  static P_ListenerList<AllocListener> listeners;
  return listeners;
}

std::map<std::string, P_ListenerList<AllocListener>, std::less<>> &keyedAllocListeners() {
  static std::map<std::string, P_ListenerList<AllocListener>, std::less<>> listeners;
  return listeners;
}

// The fields after the name.
struct AllocFields {
  std::string kind;
  U_RefPtr<FilenameProxy> file;
  std::int32_t line = 0;
  std::int32_t column = 0;
  bool complete = false;
  // A line below 0, or a line or column past the signed 32-bit range: the
  // record is malformed.
  bool unfit = false;
};

void readAllocFields(std::string_view rest, bool withKind, AllocFields &out) {
  // Resetting out first means a second try starts from empty fields, so nothing read by the first
  // try carries over.
  out = AllocFields();
  P_RecordFields fields(rest);
  if (withKind)
    fields.word(out.kind);
  fields.file(out.file).line(out.line).number(out.column);
  out.complete = fields.ok();
  out.unfit = fields.unfitNumber();
}

} // namespace

void handleAllocRecord(const std::string &line) {
  static P_NameToken name;
  P_RecordFields fields(line);
  fields.word(); // the tag
  fields.name(name);
  const std::string_view rest = fields.rest();
  // The record writer leaves the kind field empty for a kind without a word:
  // two blanks follow the name.
  AllocFields read;
  // When the rest does not start with two blanks, read keeps its defaults (not complete, not
  // unfit), so the reading with a kind word below runs.
  if (rest.starts_with("  "))
    readAllocFields(rest, false, read);
  // A first try that read whole keeps its empty kind, which gives P_allocOther. A first try that
  // was unfit is not retried: it ends the reading.
  if (!read.complete && !read.unfit)
    readAllocFields(rest, true, read);
  if (read.unfit) {
    // The static name token is reused from line to line, so its room is given back on this path as
    // well as on the one below.
    U_releaseLongScratch(name.str());
    return;
  }
  // The name is interned before its scratch room is released, so object stays valid afterwards.
  const char *object = internString(name.str().c_str());
  U_releaseLongScratch(name.str());
  P_Symbol *symbol = P_findRecordSymbol(object);
  if (!symbol)
    return;
  P_CountedPtr<P_AllocRecord> record = P_makeCounted<P_AllocRecord>(
      object, allocKindFromWord(read.kind), std::move(read.file), read.line, read.column, symbol);
  // The record is stored before the listeners run, so each listener already finds it in
  // allocRecords().
  allocRecords().push_back(record);
  allocListeners().notify(record.pointer());
}

AllocKind allocKindFromWord(const std::string &word) {
  if (word == "plain")
    return P_allocPlain;
  if (word == "array")
    return P_allocArray;
  if (word == "old")
    return P_allocOld;
  return P_allocOther;
}

void registerAllocListener(AllocListener listener) {
  registerRecordHandler("ALLOC", handleAllocRecord);
  allocListeners().addOnce(listener);
}

void registerAllocListener(const std::string &key, AllocListener listener) {
  registerRecordHandler("ALLOC", handleAllocRecord);
  keyedAllocListeners().try_emplace(key).first->second.addOnce(listener);
}

std::vector<P_CountedPtr<P_AllocRecord>> &allocRecords() {
  return U_singletonAfterInternPool<AllocState>().records;
}
