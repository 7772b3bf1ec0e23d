#pragma once

#include <set>
#include <string>

namespace lintara::fixtures {

// The options that a bash completion file offers for a word that begins with "-": the words of
// its `compgen -W $'...'` list whose first word begins with "--".
std::set<std::string> CompletionOptions(const std::string& completionFile);

// The options that a manual page's source describes: the names that begin with "-" in the line
// after each .TP, with troff's "\-" read as "-".
std::set<std::string> ManualPageOptions(const std::string& manualPage);

// The choices of --format that a bash completion file offers: the "\n"-separated words of the
// first `compgen -W $'...'` list after its "--format)" case.
std::set<std::string> CompletionFormats(const std::string& completionFile);

// The choices of --format that a manual page's synopsis gives: the " | "-separated words of the
// ".BR" line after its "\-\-format", up to " ]".
std::set<std::string> ManualPageFormats(const std::string& manualPage);

// The choices that a usage error lists at its end, as in "... (use text, tsv or json)"; empty when
// it lists none.
std::set<std::string> ChoicesListed(const std::string& error);

} // namespace lintara::fixtures
