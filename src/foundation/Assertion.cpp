/*
 * Prints a failed assertion on standard error as "kind at unit:line: Assertion '...' failed.",
 * then either ends the process with SIGABRT or throws U_AssertException.
 */
#include "foundation/Assertion.h"

#include "foundation/Exception.h"
#include "platform/Signals.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
void replaceAll(std::string &text, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a replacement that holds the pattern is not
  // scanned again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}
} // namespace

void reportAssertion(const char *unit, unsigned line, const char *kind, const char *expression) {
  // Expressions may carry "<NL>" and "<TB>" to lay out long conditions.
  std::string expanded = expression ? expression : "";
  // Each marker becomes three spaces and then the line break or tab.
  replaceAll(expanded, "<NL>", "   \n");
  replaceAll(expanded, "<TB>", "   \t");
  std::ostringstream report;
  report << kind << " at " << unit << ":" << line << ": Assertion '" << expanded << "' failed.";
  platform::writeLineToStandardError(report.str());
}

// The unnamed bool is ignored.
void assertFailed(const char *unit, unsigned line, const char *expression, bool) {
  reportAssertion(unit, line, "Assertion", expression);
  // The signal is raised first, so a SIGABRT handler runs before the process ends.
  std::raise(SIGABRT);
  std::abort(); // only reached when SIGABRT is ignored
}

void assertFailedThrow(const char *unit, unsigned line, const char *expression) {
  reportAssertion(unit, line, "Assertion", expression);
  // The report is printed before the throw, so it shows even when the exception is caught.
  throw U_AssertException();
}
