/*
 * Keeps one process-wide output sink, with its kind number and two counters, and routes
 * diagnostics and suppression records to it. M_installOutput closes any earlier sink, then stores
 * the new sink and kind and zeroes the counters. Errors go to the sink's write path and are
 * counted as written. Other diagnostics go to send with a suppressed flag and are counted as sent.
 * A diagnostic arriving with no sink is reported on standard error and the integer 17 is thrown,
 * whereas suppression records are silently dropped. The two kind functions map debug flags to kind
 * numbers.
 */
#include "messages/Output.h"

#include "anlsrslt/suppression/PragmaSuppression.h"
#include "cmdline/CmdArgs.h"
#include "cmdline/OnceAnswer.h"
#include "cmdline/Options.h"
#include "foundation/Location.h"
#include "messages/Diagnostic.h"
#include "messages/SuppressionRecord.h"
#include "platform/Signals.h"

namespace {

struct OutputState {
  std::unique_ptr<M_OutputBase> sink;
  // Set only by M_installOutput; M_OutputKind reads it.
  int kind = 0;
  // Counts every call to send, including suppressed diagnostics; written counts write calls. Both
  // are zeroed on install and by resetOutputCounters.
  std::uint32_t sent = 0;
  std::uint32_t written = 0;
};

OutputState &outputState() {
  static OutputState state;
  return state;
}

bool hasWord(const C_CmdArgs &args, const char *word) {
  // False when the arguments carry no options.
  return args.options() && C_Options::hasDebugFlag(*args.options(), word);
}

// The sink for a diagnostic; without one, the misuse is reported with the
// number of the entry and the integer 17 is thrown.
M_OutputBase &requireSink(int entryNumber) {
  M_OutputBase *sink = outputState().sink.get();
  if (!sink) {
    platform::writeLineToStandardError("M_Output:" + std::to_string(entryNumber) +
                                       ": Cannot send information before open().");
    throw 17;
  }
  return *sink;
}

} // namespace

M_OutputBase::~M_OutputBase() = default;

void M_OutputBase::discard() { close(); }

int messageOutputKind(const C_CmdArgs &args) {
  // The order of checks decides the kind: with both simpleoutput and lyroutput set the result is
  // 0, and with no flag it is 3.
  if (hasWord(args, "simpleoutput"))
    return 0;
  if (hasWord(args, "textoutput") || hasWord(args, "formatoutput"))
    return 1;
  if (hasWord(args, "lyroutput"))
    return 2;
  return 3;
}

int metricOutputKind(const C_CmdArgs &args) {
  // null_metric_output takes precedence over every other flag. Here simpleoutput gives 2, while
  // the message kind gives 0 for the same flag.
  if (hasWord(args, "null_metric_output"))
    return 4;
  if (hasWord(args, "simpleoutput"))
    return 2;
  if (hasWord(args, "textoutput") || hasWord(args, "formatoutput"))
    return 1;
  return 0;
}

M_OutputBase *M_currentOutput() { return outputState().sink.get(); }

int M_OutputKind() { return outputState().kind; }

void M_installOutput(int kind, std::unique_ptr<M_OutputBase> sink) {
  // The old sink is closed first. If its close throws, no sink is left, the kind is unchanged and
  // the new sink is destroyed with its parameter.
  M_closeOutput();
  outputState().kind = kind;
  outputState().sink = std::move(sink);
  resetOutputCounters();
}

void M_closeOutput() {
  // Taken out first, so that a close that throws still leaves no sink.
  std::unique_ptr<M_OutputBase> sink = std::move(outputState().sink);
  // The sink is destroyed when this scope ends, after its close has run.
  if (sink)
    sink->close();
}

void M_discardOutput() {
  std::unique_ptr<M_OutputBase> sink = std::move(outputState().sink);
  // Unless the sink overrides discard, this also just closes it.
  if (sink)
    sink->discard();
}

void resetOutputCounters() {
  outputState().sent = 0;
  outputState().written = 0;
}

std::uint32_t M_sentCount() { return outputState().sent; }

std::uint32_t M_writtenCount() { return outputState().written; }

void M_sendMessage(const U_RefPtr<M_Diagnostic> &diagnostic) {
  if (diagnostic->isError())
    M_writeMessage(diagnostic);
  else
    M_sendFilteredMessage(diagnostic);
}

void M_sendFilteredMessage(const U_RefPtr<M_Diagnostic> &diagnostic) {
  // 81 and 99 appear in the error line and tell the two entry points apart.
  M_OutputBase &sink = requireSink(81);
  // A function-local static, built at the first filtered message; later calls reuse the same
  // object.
  static C_OnceAnswer<bool> hideMacroWarnings([] { return C_optHideMacroWarnings().value(); });
  // The checks run in order, and each later check is skipped once one of them has suppressed the
  // diagnostic.
  bool suppressed = diagnostic->isHiddenByPragma();
  if (!suppressed)
    suppressed = M_isPragmaSuppressed(diagnostic);
  if (!suppressed && hideMacroWarnings.get()) {
    const U_Location &location = diagnostic->getLocation();
    // Only a set location that has macro history hides the diagnostic.
    suppressed = location.isSet() && location.hasMacroHist();
  }
  // Suppressed diagnostics still reach the sink, flagged true, and are still counted.
  sink.send(diagnostic, suppressed);
  ++outputState().sent;
}

void M_writeMessage(const U_RefPtr<M_Diagnostic> &diagnostic) {
  // Errors bypass every filter and are always passed with the flag false.
  requireSink(99).write(diagnostic, false);
  ++outputState().written;
}

bool M_isPragmaSuppressed(const U_RefPtr<M_Diagnostic> &diagnostic) {
  return PragmaSuppressState::instance().isSuppressed(diagnostic->getNumber(), diagnostic->getLocation());
}

void M_sendSuppressionRecord(std::uint32_t kind, const U_Location &location, const std::string &name,
                             const M_MessageRanges &ranges, const U_Location &start, const U_Location &end) {
  M_OutputBase *sink = M_currentOutput();
  if (!sink)
    return;
  // Kind 1 marks a suppression record (M_sendSupRecord) and kind 0 a location record
  // (M_sendLocRecord).
  const U_RefPtr<M_SuppressionRecord> record =
      new M_SuppressionRecord(kind, location, name, ranges, start, end);
  sink->writeSuppression(record);
}

void M_sendSupRecord(const U_Location &location, const std::string &name, const M_MessageRanges &ranges,
                     const U_Location &start, const U_Location &end) {
  M_sendSuppressionRecord(1, location, name, ranges, start, end);
}

void M_sendSupRecord(const U_Location &location, const std::string &name, const M_MessageRanges &ranges,
                     const U_Location &start) {
  // With no end given, a default-constructed U_Location is passed as the end.
  M_sendSupRecord(location, name, ranges, start, U_Location());
}

void M_sendLocRecord(const U_Location &location, const std::string &name, const U_Location &start,
                     const U_Location &end) {
  M_sendSuppressionRecord(0, location, name, M_MessageRanges(), start, end);
}

void M_sendLocRecord(const U_Location &location, const std::string &name, const U_Location &start) {
  M_sendLocRecord(location, name, start, U_Location());
}
