// Fuzz target: macro expansion of an arbitrary template line with arbitrary values.
// The result must be at most 255 characters and equal to the expansion worked out here
// with whole strings (each step replaces every pair of the line as it stood at the start of
// the step, then the line is cut at 255: cutting as the result grows keeps the same prefix).
//
// The invariant on the macros left over, exactly as checked below: when no value holds a
// "%", none holds a capital letter and none is empty, no "%" followed by one of the fourteen
// macro letters remains in the result. A later step cannot bring back an earlier macro:
// a value holds no "%" to start a pair, and begins with no capital letter to end one behind
// a "%" of the line. The cut at 255 cannot make a pair either, since it only drops the tail
// (a "%" left last on the line has no letter behind it). The condition that matters besides
// the "%" is that no value is empty: "%%FB" with an empty %F becomes "%B" after the step
// for %B has run, and the pair stays.
//
// Input sections (see fuzz_support.hpp): the line, then the fourteen values in table order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/macros.hpp"
#include "fuzz_support.hpp"

namespace {

constexpr std::string_view kLetters = "BFTDRPOCNSYZAE";

std::string expandedByModel(std::string line, const std::array<ShortText, 14>& values) {
  for (std::size_t step = 0; step < kLetters.size(); ++step) {
    const std::string macro = {'%', kLetters[step]};
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = line.find(macro); at != std::string::npos; at = line.find(macro, from)) {
      result.append(line, from, at - from);
      result.append(values[step].view());
      from = at + 2;
    }
    result.append(line, from);
    line = result.substr(0, 255);
  }
  return line;
}

bool holdsMacro(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && kLetters.find(text[i + 1]) != std::string_view::npos) return true;
  }
  return false;
}

bool plainValue(const ShortText& value) {
  if (value.empty()) return false;
  for (const char c : value.view()) {
    if (c == '%' || (c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> sections =
      fuzz::splitSections(std::string_view(reinterpret_cast<const char*>(data), size));
  std::array<ShortText, 14> values;
  for (std::size_t n = 0; n < values.size() && n + 1 < sections.size(); ++n) {
    values[n] = sections[n + 1];
  }
  MacroValues macroValues;
  ShortText* const fields[] = {
      &macroValues.bytes,         &macroValues.files,          &macroValues.runTime,
      &macroValues.runDate,       &macroValues.recordBytes,    &macroValues.recordFiles,
      &macroValues.recordDate,    &macroValues.conferenceName, &macroValues.nuked,
      &macroValues.recordNuked,   &macroValues.previousDate,   &macroValues.previousBytes,
      &macroValues.previousFiles, &macroValues.previousNuked};
  for (std::size_t n = 0; n < values.size(); ++n) *fields[n] = values[n];

  const ShortText original = sections[0];
  ShortText line = original;
  expandLine(line, macroValues);
  FUZZ_CHECK(line.size() <= 255, "result longer than 255");
  FUZZ_CHECK(line == expandedByModel(original.str(), values), "expansion differs from the model");
  if (original.view().find('%') == std::string_view::npos) {
    FUZZ_CHECK(line == original, "a line without % changed");
  }
  bool plain = true;
  for (const ShortText& value : values) plain = plain && plainValue(value);
  if (plain) FUZZ_CHECK(!holdsMacro(line), "a macro remains: " + line.str());

  // One step with a letter that is no macro changes only its own pairs, here none.
  ShortText untouched = original;
  expandMacro(untouched, 'b', values[0]);
  if (original.view().find("%b") == std::string_view::npos) {
    FUZZ_CHECK(untouched == original, "a step without its pair changed the line");
  }
  return 0;
}
