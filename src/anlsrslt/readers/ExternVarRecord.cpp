/*
 * Parses "EXTV" record lines into external-variable records and files them in a run-wide multimap
 * held in a singleton state. handleExternVarRecord reads the tag, both names and the line, and
 * interns the names. It drops a record with an unfit line or an unresolved name, and files every
 * other record under its second name. Lines reach the handler only after registerExternVarHandler
 * has run.
 */
#include "anlsrslt/readers/ExternVarRecord.h"

#include "anlsrslt/model/RecordTokens.h"
#include "anlsrslt/readers/DefineRecord.h"
#include "anlsrslt/readers/RecordFields.h"
#include "anlsrslt/readers/SourceFileReader.h"
#include "cmdline/OnceAnswer.h"
#include "cmdline/Options.h"
#include "foundation/ScratchText.h"

#include <cstdint>
#include <cstdio>

namespace {

struct ExternVarState {
  P_ExternVarRecords records;
};

bool showExtvErrors() {
  static C_OnceAnswer<bool> answer([] { return debugFlag("show-extv-errors"); });
  return answer.get();
}

} // namespace

void handleExternVarRecord(const std::string &line) {
  // Static tokens keep their storage from line to line; the releases just after the interning give
  // back room that a long name grew.
  static P_NameToken first;
  static P_NameToken second;
  std::int32_t number = 0;
  P_RecordFields fields(line);
  fields.word(); // the tag
  fields.name(first).name(second).line(number);
  // Both names are interned before the tokens are released, so the name pointers do not depend on
  // the token buffers.
  const char *firstName = internString(first.str().c_str());
  const char *secondName = internString(second.str().c_str());
  U_releaseLongScratch(first.str());
  U_releaseLongScratch(second.str());
  // Only a line number that is present but out of range skips the record here; a missing or
  // non-numeric one leaves number at 0 and the record goes on.
  if (fields.unfitNumber()) {
    if (showExtvErrors())
      P_reportSkippedRecord("EXTV");
    return;
  }
  P_Symbol *firstSymbol = P_findRecordSymbol(firstName);
  P_Symbol *secondSymbol = P_findRecordSymbol(secondName);
  if (!firstSymbol || !secondSymbol) {
    if (showExtvErrors()) {
      std::fputs("Undefined symbol for extv record: ", stdout);
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
    return;
  }
  externVarRecords().emplace(
      secondName, P_makeCounted<P_ExternVarRecord>(firstName, secondName, number, firstSymbol, secondSymbol));
}

void registerExternVarHandler() { registerRecordHandler("EXTV", handleExternVarRecord); }

P_ExternVarRecords &externVarRecords() { return U_singletonAfterInternPool<ExternVarState>().records; }
