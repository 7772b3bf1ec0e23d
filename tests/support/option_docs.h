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

} // namespace lintara::fixtures
