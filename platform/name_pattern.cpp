/*
 * Sorts a pattern once at construction: a name without wildcards, with or without a trailing ".*",
 * gets a plain form and a folded copy for direct comparison. Any other pattern returns early and
 * leaves form_ and folded_ untouched.
 */
#include "platform/name_pattern.h"

#include "platform/wildcard_match.h"

#include <string_view>

namespace lintara {

NamePattern::NamePattern(std::string text) : text_(std::move(text)) {
    std::string_view name = text_;
    // "x.*" leaves the name "x" and takes any extension; ".*" alone leaves an empty name.
    const bool anyExtension = name.size() >= 2 && name.ends_with(".*");
    if (anyExtension) name.remove_suffix(2);
    if (name.find_first_of("*?") != std::string_view::npos) return;
    form_ = anyExtension ? Form::PlainAnyExtension : Form::Plain;
    AppendFoldedName(name, folded_);
}

} // namespace lintara
