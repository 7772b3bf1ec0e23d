#include "install/listing/wildcard_match.h"

#include "platform/utf8.h"

namespace lintara {

namespace {

constexpr char32_t kInvalidByteBase = 0x110000; // above every code point

char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
    case 0x0160: return 0x0161; // S with caron
    case 0x0152: return 0x0153; // OE
    case 0x017D: return 0x017E; // Z with caron
    case 0x0178: return 0x00FF; // Y with diaeresis
    default: return c;
    }
}

// Whether the folded name matches the folded pattern: each "*" is placed as short as it can be,
// and a mismatch lengthens the last one by a character.
bool MatchFolded(std::u32string_view pattern, std::u32string_view name) {
    constexpr std::size_t kNone = std::u32string_view::npos;
    std::size_t p = 0, n = 0;
    std::size_t star = kNone, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != kNone) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace

void AppendFoldedName(std::string_view name, std::u32string& out) {
    // A name folds into no more characters than it has bytes.
    const std::size_t start = out.size();
    out.resize(start + name.size());
    char32_t* next = out.data() + start;
    for (std::size_t at = 0; at < name.size();) {
        // Most names are ASCII throughout: a byte below 0x80 is its own character.
        if (const auto byte = static_cast<unsigned char>(name[at]); byte < 0x80) {
            *next++ = byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte;
            ++at;
        } else if (const std::optional<char32_t> c = DecodeUtf8(name, at))
            *next++ = Fold(*c);
        else
            *next++ = kInvalidByteBase + static_cast<unsigned char>(name[at++]);
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
}

WildcardPattern::WildcardPattern(std::string_view pattern) {
    AppendFoldedName(pattern, pattern_);
    anyExtension_ = pattern_.size() >= 2 && pattern_.ends_with(U".*");
}

bool WildcardPattern::Matches(std::string_view name) const {
    name_.clear();
    AppendFoldedName(name, name_);
    return MatchesFolded(name_);
}

bool WildcardPattern::MatchesFolded(std::u32string_view folded) const {
    if (MatchFolded(pattern_, folded)) return true;
    // "abc.*" also finds "abc": the extension wildcard matches no extension at all.
    return anyExtension_ && MatchFolded(std::u32string_view(pattern_).substr(0, pattern_.size() - 2), folded);
}

std::vector<std::u32string_view> WildcardPattern::RequiredRuns() const {
    std::u32string_view pattern = pattern_;
    if (anyExtension_) pattern.remove_suffix(2);
    std::vector<std::u32string_view> runs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size() && pattern[i] != U'*' && pattern[i] != U'?') continue;
        if (i > start) runs.push_back(pattern.substr(start, i - start));
        start = i + 1;
    }
    return runs;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) { return WildcardPattern(pattern).Matches(name); }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    std::u32string x, y;
    AppendFoldedName(a, x);
    AppendFoldedName(b, y);
    return x == y;
}

} // namespace lintara
