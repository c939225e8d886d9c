/*
 * Parses decimal int32 values and number lists such as "1,3,5-8" into the single numbers they
 * name, passing each one to a callback. A range wider than widestRange is cut after a warning on
 * standard error. The file also holds string conversions for signed and unsigned 32-bit values.
 */
#include "foundation/NumberRanges.h"

#include "platform/Signals.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Blanks are the space and the characters tab through carriage return.
bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t firstNonDigit(const std::string &text, std::size_t from) {
  while (from < text.size() && isDigit(text[from]))
    ++from;
  return from;
}

// Widest range expanded whole: bounds that differ by more are cut.
constexpr std::int64_t widestRange = 20000;

void warnRangeTooLarge(std::int64_t low, std::int64_t high) {
  platform::writeLineToStandardError(
      "\n\nWARNING: configured number range " + std::to_string(low) + "-" + std::to_string(high) +
      " is too large.\nWARNING: Will truncate range to " + std::to_string(low) + "-" +
      std::to_string(low + widestRange - 1) + ".\n\n");
}

} // namespace

std::int32_t toInt(const std::string &text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(static_cast<unsigned char>(text[at])))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Without a digit after the optional sign the result is 0: "abc" and "-" both give 0.
  if (at >= text.size() || !isDigit(text[at]))
    return 0;
  // Accumulate as a negative number so that the smallest int fits.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > limit)
      return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

void forEachListedNumber(const std::string &text, const std::function<void(std::int32_t)> &append) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t p = firstNonDigit(text, at);
    // A number followed by '-' starts a range: "3-5" gives 3, 4 and 5. A leading '-' reads as a
    // range from 0, so "-5" gives 0 to 5.
    if (p < text.size() && text[p] == '-') {
      const std::size_t q = firstNonDigit(text, p + 1);
      std::int64_t low = toInt(text.substr(at, p - at));
      std::int64_t high = toInt(text.substr(p + 1, q - p - 1));
      // Reversed bounds are swapped: "9-7" gives 7, 8 and 9.
      if (low > high)
        std::swap(low, high);
      // "1-30000" differs by 29999, so it is cut to 1 through 20000.
      if (high - low > widestRange) {
        warnRangeTooLarge(low, high);
        high = low + widestRange - 1;
      }
      // 64-bit counter: the upper bound may be the largest int.
      for (std::int64_t value = low; value <= high; ++value)
        append(static_cast<std::int32_t>(value));
      at = q;
    } else {
      append(toInt(text.substr(at, p - at)));
      at = p;
    }
    // Any one character after an item is skipped, so "1,2;3" gives 1, 2 and 3, and an empty item
    // gives 0: "1,,2" gives 1, 0 and 2.
    if (at < text.size())
      ++at; // the separator, whatever it is
  }
}

std::string U_toString(std::int32_t value) { return std::to_string(value); }

std::string U_toString(std::uint32_t value) { return std::to_string(value); }
