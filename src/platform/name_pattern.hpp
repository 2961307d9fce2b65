// The wildcards of a file name as a POSIX shell expands them, for the systems whose shell
// hands them over as typed (Windows): "*" any run of characters, "?" one character, "[...]"
// one of a set ("[0-9]", "[!0-9]" none of it). The viewer matches them itself, so that
// `NOVLST.[0-9]*` names the same bulletins everywhere.
#pragma once

#include <string_view>

// Whether `name` holds a wildcard ("*", "?" or "[") and so is a pattern.
bool isNamePattern(std::string_view name);

// Whether the whole of `name` matches `pattern`, letters compared ignoring their ASCII case
// when `ignoreCase` (as Windows names are). A "[" without its "]" stands for itself.
bool matchesNamePattern(std::string_view pattern, std::string_view name, bool ignoreCase);
