#include "install/setup/ini_edit.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>

namespace lintara {

namespace {

// A line of the file: its text and its line ending ("\r\n", "\n", or "" for a last line without
// one). A CR that no LF follows is part of the text.
struct Line {
    std::string text;
    std::string ending;
};

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lineFeed = bytes.find('\n', start);
        if (lineFeed == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), {}});
            break;
        }
        const std::size_t end = lineFeed > start && bytes[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
        lines.push_back(
            {std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, lineFeed + 1 - end))});
        start = lineFeed + 1;
    }
    return lines;
}

Line LineOf(std::string_view bytes) {
    std::vector<Line> lines = SplitLines(bytes);
    return lines.empty() ? Line{} : std::move(lines.front());
}

std::string Joined(const std::vector<Line>& lines) {
    std::string bytes;
    for (const Line& line : lines) bytes += line.text + line.ending;
    return bytes;
}

// The file's line ending: its first line's, CR LF when it has none.
std::string EndingOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.ending.empty()) return line.ending;
    return "\r\n";
}

bool IsBlank(const Line& line) { return Trimmed(line.text).empty(); }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

// The name of the section that the line starts, if it is a section's header.
std::optional<std::string_view> HeaderName(std::string_view text) {
    text = Trimmed(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    return text.substr(1, text.size() - 2);
}

// The key of a Key=Value line, and its value, spaces around each taken off.
bool SplitKeyLine(std::string_view text, std::string_view* key, std::string_view* value) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    *key = Trimmed(text.substr(0, equals));
    *value = Trimmed(text.substr(equals + 1));
    return true;
}

// The lines of one appearance of a section: its header, and the line after its last (the next
// header or the end of the file).
struct Range {
    std::size_t header;
    std::size_t end;
};

// The lines of a file, with the appearances of one section in them.
class Sections {
public:
    Sections(const std::vector<Line>& lines, std::string_view section) : lines_(lines) {
        constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        std::size_t open = kNone; // the header of the appearance being read
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::optional<std::string_view> name = HeaderName(lines[i].text);
            if (!name) continue;
            if (open != kNone) ranges_.push_back({open, i});
            open = SameIgnoringAsciiCase(*name, section) ? i : kNone;
        }
        if (open != kNone) ranges_.push_back({open, lines.size()});
    }

    bool Empty() const { return ranges_.empty(); }
    const std::vector<Range>& Ranges() const { return ranges_; }

    // Whether the line lies in the section, below its header.
    bool Holds(std::size_t index) const {
        return std::any_of(ranges_.begin(), ranges_.end(),
                           [&](const Range& r) { return r.header < index && index < r.end; });
    }
    // The appearance that holds the line.
    std::optional<Range> RangeOf(std::size_t index) const {
        for (const Range& r : ranges_)
            if (r.header < index && index < r.end) return r;
        return std::nullopt;
    }

    // The key's lines, in file order.
    std::vector<std::size_t> KeyLines(std::string_view key) const {
        std::vector<std::size_t> found;
        for (const Range& r : ranges_)
            for (std::size_t i = r.header + 1; i < r.end; ++i) {
                std::string_view k, v;
                if (SplitKeyLine(lines_[i].text, &k, &v) && SameIgnoringAsciiCase(k, key)) found.push_back(i);
            }
        return found;
    }
    // Whether a line of the key holds the value.
    bool HoldsValue(std::string_view key, std::string_view value) const {
        for (const std::size_t i : KeyLines(key)) {
            std::string_view k, v;
            SplitKeyLine(lines_[i].text, &k, &v);
            if (SameIgnoringAsciiCase(v, value)) return true;
        }
        return false;
    }
    // Where a line goes at the end of the section's first appearance: after its last line that
    // is not blank.
    std::size_t EndOfFirst() const {
        const Range& r = ranges_.front();
        std::size_t end = r.header + 1;
        for (std::size_t i = r.header + 1; i < r.end; ++i)
            if (!IsBlank(lines_[i])) end = i + 1;
        return end;
    }
    // The last line of the section whose text is exactly this; its headers too when asked.
    std::optional<std::size_t> LastLineOf(std::string_view text, bool headersToo) const {
        std::optional<std::size_t> found;
        for (const Range& r : ranges_)
            for (std::size_t i = headersToo ? r.header : r.header + 1; i < r.end; ++i)
                if (lines_[i].text == text) found = i;
        return found;
    }
    // The first line below a header whose text is exactly this.
    std::optional<std::size_t> FirstLineOf(std::string_view text) const {
        for (const Range& r : ranges_)
            for (std::size_t i = r.header + 1; i < r.end; ++i)
                if (lines_[i].text == text) return i;
        return std::nullopt;
    }

private:
    const std::vector<Line>& lines_;
    std::vector<Range> ranges_;
};

// Puts a line in before line `index`. A line put in at the end gives the line before it an
// ending if it lacks one; a line without an ending put in before others gets the file's.
void InsertLine(std::vector<Line>& lines, std::size_t index, Line line, const std::string& ending) {
    if (index == lines.size() && index > 0 && lines[index - 1].ending.empty()) lines[index - 1].ending = ending;
    if (index < lines.size() && line.ending.empty()) line.ending = ending;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

std::string Where(const IniEdit& edit, std::string_view what) {
    return std::string(what) + " in [" + edit.section + "]";
}

bool HasControl(std::string_view text, bool tabAllowed) {
    return std::any_of(text.begin(), text.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && !(tabAllowed && c == '\t')) || byte == 0x7F;
    });
}

bool IsForward(IniEdit::Kind kind) {
    return kind == IniEdit::Kind::Set || kind == IniEdit::Kind::Add || kind == IniEdit::Kind::RemoveKey ||
           kind == IniEdit::Kind::RemoveValue;
}

} // namespace

bool IsWritableIniEdit(const IniEdit& edit, std::string* whyNot) {
    const auto fail = [&](const char* why) {
        if (whyNot) *whyNot = why;
        return false;
    };
    if (edit.section.empty()) return fail("no section");
    if (HasControl(edit.section, false)) return fail("a control character in the section");
    if (edit.key.empty()) return fail("no key");
    if (edit.key.find('=') != std::string::npos) return fail("a \"=\" in the key");
    if (HasControl(edit.key, false)) return fail("a control character in the key");
    if (Trimmed(edit.key) != edit.key) return fail("spaces around the key");
    if (edit.key.front() == '[') return fail("a key that begins with \"[\", as a section's header does");
    if (HasControl(edit.value, true)) return fail("a control character in the value");
    if (Trimmed(edit.value) != edit.value) return fail("spaces around the value");
    const auto oneLine = [](std::string_view text) { return text.find('\n') == std::string_view::npos; };
    if (!oneLine(edit.line) || !oneLine(edit.oldLine)) return fail("a line break inside a line");
    for (const IniRemovedLine& removed : edit.removed) {
        const std::size_t lineFeed = removed.bytes.find('\n');
        if (lineFeed != std::string::npos && lineFeed + 1 != removed.bytes.size())
            return fail("a line break inside a line");
        if (removed.before && !oneLine(*removed.before)) return fail("a line break inside a line");
    }
    return true;
}

namespace {

// The forward edits.

// The inverse of an edit, of its section, key and value.
IniEdit InverseOf(const IniEdit& edit, IniEdit::Kind kind) {
    IniEdit inverse;
    inverse.kind = kind;
    inverse.section = edit.section;
    inverse.key = edit.key;
    inverse.value = edit.value;
    return inverse;
}

// Puts in the line Key=Value as Add does.
void AddLine(std::vector<Line>& lines, bool fileExists, const IniEdit& edit, IniEditOutcome& outcome) {
    const std::string ending = EndingOf(lines);
    const Sections sections(lines, edit.section);
    const std::vector<std::size_t> keyLines = sections.KeyLines(edit.key);
    IniEdit inverse = InverseOf(edit, IniEdit::Kind::Unadd);
    std::string key = edit.key;
    std::size_t index;
    if (!keyLines.empty()) {
        std::string_view spelt, value;
        SplitKeyLine(lines[keyLines.back()].text, &spelt, &value);
        key = spelt; // the key as the file spells it
        index = keyLines.back() + 1;
    } else if (!sections.Empty()) {
        index = sections.EndOfFirst();
    } else {
        inverse.madeFile = !fileExists;
        if (!lines.empty() && lines.back().ending.empty()) {
            lines.back().ending = ending;
            inverse.addedEnding = ending;
        }
        if (!lines.empty() && !IsBlank(lines.back())) {
            lines.push_back({{}, ending});
            inverse.addedBlank = true;
        }
        lines.push_back({"[" + edit.section + "]", ending});
        inverse.madeSection = true;
        index = lines.size();
    }
    if (index == lines.size() && index > 0 && lines[index - 1].ending.empty()) inverse.addedEnding = ending;
    inverse.line = key + "=" + edit.value;
    inverse.at = index;
    InsertLine(lines, index, {inverse.line, ending}, ending);
    outcome.inverse = std::move(inverse);
}

void Set(std::vector<Line>& lines, bool fileExists, const IniEdit& edit, IniEditOutcome& outcome) {
    const Sections sections(lines, edit.section);
    if (sections.HoldsValue(edit.key, edit.value)) return;
    const std::vector<std::size_t> keyLines = sections.KeyLines(edit.key);
    if (keyLines.size() != 1) return AddLine(lines, fileExists, edit, outcome);
    Line& line = lines[keyLines.front()];
    IniEdit inverse = InverseOf(edit, IniEdit::Kind::Unset);
    inverse.at = keyLines.front();
    inverse.oldLine = line.text;
    // The key and what stands around its "=" stay as they are.
    const std::size_t value = line.text.find_first_not_of(" \t", line.text.find('=') + 1);
    line.text = line.text.substr(0, std::min(value, line.text.size())) + edit.value;
    inverse.line = line.text;
    outcome.inverse = std::move(inverse);
}

void Remove(std::vector<Line>& lines, const IniEdit& edit, IniEditOutcome& outcome) {
    const bool wholeKey = edit.kind == IniEdit::Kind::RemoveKey;
    IniEdit inverse = InverseOf(edit, wholeKey ? IniEdit::Kind::UnremoveKey : IniEdit::Kind::UnremoveValue);
    for (const std::size_t i : Sections(lines, edit.section).KeyLines(edit.key)) {
        std::string_view key, value;
        SplitKeyLine(lines[i].text, &key, &value);
        if (!wholeKey && !SameIgnoringAsciiCase(value, edit.value)) continue;
        IniRemovedLine removed;
        removed.at = i;
        removed.bytes = lines[i].text + lines[i].ending;
        if (i > 0) removed.before = lines[i - 1].text;
        inverse.removed.push_back(std::move(removed));
    }
    if (inverse.removed.empty()) return;
    std::vector<Line> kept;
    kept.reserve(lines.size() - inverse.removed.size());
    auto removed = inverse.removed.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (removed != inverse.removed.end() && removed->at == i) {
            ++removed;
            continue;
        }
        kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
    outcome.inverse = std::move(inverse);
}

// The inverses.

void Unset(std::vector<Line>& lines, const IniEdit& edit, IniEditOutcome& outcome) {
    const Sections sections(lines, edit.section);
    std::optional<std::size_t> index;
    if (edit.at < lines.size() && lines[edit.at].text == edit.line && sections.Holds(edit.at))
        index = edit.at;
    else
        index = sections.FirstLineOf(edit.line);
    if (!index) {
        const std::vector<std::size_t> keyLines = sections.KeyLines(edit.key);
        outcome.left.push_back(Where(edit, edit.line) + ": " +
                               (keyLines.empty() ? "no longer there" : "now " + lines[keyLines.front()].text) +
                               ", left");
        return;
    }
    lines[*index].text = edit.oldLine;
}

void Unadd(std::vector<Line>& lines, bool& fileExists, const IniEdit& edit, IniEditOutcome& outcome) {
    const Sections sections(lines, edit.section);
    std::optional<std::size_t> index;
    if (edit.at < lines.size() && lines[edit.at].text == edit.line && sections.Holds(edit.at))
        index = edit.at;
    else
        index = sections.LastLineOf(edit.line, false);
    if (!index) {
        outcome.left.push_back(Where(edit, edit.line) + ": no longer there, left");
        return;
    }
    const Range range = *sections.RangeOf(*index);
    std::size_t removedAt = *index;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(removedAt));
    // The section it made goes when nothing is left in it, and the blank line it put before it.
    if (edit.madeSection && range.end - 1 == range.header + 1) {
        removedAt = range.header;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(removedAt));
        if (edit.addedBlank && removedAt > 0 && lines[removedAt - 1].text.empty()) {
            --removedAt;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(removedAt));
        }
    }
    // The file's last line lacked an ending before the edit gave it one. The bytes added go, and
    // no more: a line whose text ended in a CR had become a line ending in CR LF.
    if (!edit.addedEnding.empty() && removedAt == lines.size() && !lines.empty()) {
        std::string last = lines.back().text + lines.back().ending;
        if (last.ends_with(edit.addedEnding)) lines.back() = {last.substr(0, last.size() - edit.addedEnding.size()), {}};
    }
    if (edit.madeFile && lines.empty()) fileExists = false;
}

void Unremove(std::vector<Line>& lines, const IniEdit& edit, IniEditOutcome& outcome) {
    const std::string ending = EndingOf(lines);
    const Sections sections(lines, edit.section);
    if (sections.Empty()) {
        outcome.left.push_back("[" + edit.section + "]: gone, so the lines of " + edit.key +
                               " taken out of it stay out");
        return;
    }
    const bool wholeKey = edit.kind == IniEdit::Kind::UnremoveKey;
    const std::vector<std::size_t> keyLines = sections.KeyLines(edit.key);
    if (wholeKey && !keyLines.empty()) {
        outcome.left.push_back(Where(edit, edit.key) + ": set anew since, so the lines taken out stay out");
        return;
    }
    // What the file holds now, each found once: the values of the key (a value taken out twice goes
    // back twice), the section's lines by their text, and which lines lie in the section.
    std::set<std::string> held;
    for (const std::size_t i : keyLines) {
        std::string_view key, value;
        SplitKeyLine(lines[i].text, &key, &value);
        held.insert(LowerAscii(value));
    }
    std::map<std::string_view, std::size_t> lastOf; // the last line of each text, headers too
    std::vector<bool> inSection(lines.size(), false);
    for (const Range& r : sections.Ranges())
        for (std::size_t i = r.header; i < r.end; ++i) {
            lastOf[lines[i].text] = i;
            inSection[i] = true;
        }
    const std::size_t fallback = keyLines.empty() ? sections.EndOfFirst() : keyLines.back() + 1;

    // Where each line goes back: before which line of the file as it is now. A line goes where it
    // stood when the line before it is still there and in the section; right after the line put
    // back before it when they stood together; else after the line that stood before it, after
    // the key's last line, or at the end of the section.
    struct Placed {
        std::size_t before; // the index of the line now there that it goes before
        Line line;
    };
    std::vector<Placed> placed;
    std::optional<std::size_t> previousAt;
    for (const IniRemovedLine& removed : edit.removed) {
        Line line = LineOf(removed.bytes);
        std::string_view key, value;
        if (!wholeKey && SplitKeyLine(line.text, &key, &value) && held.count(LowerAscii(value))) {
            outcome.left.push_back(Where(edit, line.text) + ": there again, left");
            previousAt.reset();
            continue;
        }
        const std::size_t stood = removed.at - std::min(removed.at, placed.size()); // in the file as it is now
        std::size_t index;
        if (previousAt && removed.at == *previousAt + 1) {
            index = placed.back().before;
        } else if (removed.before && stood > 0 && stood <= lines.size() && inSection[stood - 1] &&
                   lines[stood - 1].text == *removed.before) {
            index = stood;
        } else if (const auto it = removed.before ? lastOf.find(*removed.before) : lastOf.end(); it != lastOf.end()) {
            index = it->second + 1;
        } else {
            index = fallback;
        }
        placed.push_back({index, std::move(line)});
        previousAt = removed.at;
    }

    // One pass puts them in; every line but the last ends as the file's lines end.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.before < b.before; });
    std::vector<Line> merged;
    merged.reserve(lines.size() + placed.size());
    auto next = placed.begin();
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        for (; next != placed.end() && next->before == i; ++next) merged.push_back(std::move(next->line));
        if (i < lines.size()) merged.push_back(std::move(lines[i]));
    }
    for (std::size_t i = 0; i + 1 < merged.size(); ++i)
        if (merged[i].ending.empty()) merged[i].ending = ending;
    lines = std::move(merged);
}

// The text form.

const char* KindWord(IniEdit::Kind kind) {
    switch (kind) {
    case IniEdit::Kind::Set: return "set";
    case IniEdit::Kind::Add: return "add";
    case IniEdit::Kind::RemoveKey: return "remove-key";
    case IniEdit::Kind::RemoveValue: return "remove-value";
    case IniEdit::Kind::Unset: return "unset";
    case IniEdit::Kind::Unadd: return "unadd";
    case IniEdit::Kind::UnremoveKey: return "unremove-key";
    case IniEdit::Kind::UnremoveValue: return "unremove-value";
    }
    return "";
}

constexpr IniEdit::Kind kKinds[] = {
    IniEdit::Kind::Set,   IniEdit::Kind::Add,   IniEdit::Kind::RemoveKey,   IniEdit::Kind::RemoveValue,
    IniEdit::Kind::Unset, IniEdit::Kind::Unadd, IniEdit::Kind::UnremoveKey, IniEdit::Kind::UnremoveValue,
};

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c > ' ' && c < 0x7F && c != '\\' && c != ',') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (text.size() - i < 4 || text[i + 1] != 'x') return std::nullopt;
        const char* first = text.data() + i + 2;
        if (std::from_chars(first, first + 2, value, 16).ptr != first + 2) return std::nullopt;
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

std::optional<std::size_t> Number(std::string_view text) {
    std::size_t value = 0;
    if (text.empty() || text.size() > 18) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<IniEditOutcome> ApplyIniEdit(const std::optional<std::string>& file, const IniEdit& edit,
                                           std::string* whyNot) {
    if (!IsWritableIniEdit(edit, whyNot)) return std::nullopt;
    std::vector<Line> lines = SplitLines(file ? std::string_view(*file) : std::string_view());
    bool exists = file.has_value();
    IniEditOutcome outcome;
    switch (edit.kind) {
    case IniEdit::Kind::Set: Set(lines, exists, edit, outcome); break;
    case IniEdit::Kind::Add:
        if (!Sections(lines, edit.section).HoldsValue(edit.key, edit.value)) AddLine(lines, exists, edit, outcome);
        break;
    case IniEdit::Kind::RemoveKey:
    case IniEdit::Kind::RemoveValue: Remove(lines, edit, outcome); break;
    case IniEdit::Kind::Unset: Unset(lines, edit, outcome); break;
    case IniEdit::Kind::Unadd: Unadd(lines, exists, edit, outcome); break;
    case IniEdit::Kind::UnremoveKey:
    case IniEdit::Kind::UnremoveValue: Unremove(lines, edit, outcome); break;
    }
    if (IsForward(edit.kind) && outcome.inverse) exists = true;
    if (exists) outcome.bytes = Joined(lines);
    outcome.changed = outcome.bytes != file;
    return outcome;
}

std::string IniEditText(const IniEdit& edit) {
    using Kind = IniEdit::Kind;
    const Kind kind = edit.kind;
    std::string text = KindWord(kind);
    text += " section=" + Escaped(edit.section) + " key=" + Escaped(edit.key);
    const bool undo = kind == Kind::Unset || kind == Kind::Unadd;
    if (!edit.value.empty() || (kind != Kind::RemoveKey && kind != Kind::UnremoveKey))
        text += " value=" + Escaped(edit.value);
    if (undo || edit.at != 0) text += " at=" + std::to_string(edit.at);
    if (undo || !edit.line.empty()) text += " line=" + Escaped(edit.line);
    if (kind == Kind::Unset || !edit.oldLine.empty()) text += " old=" + Escaped(edit.oldLine);
    for (const IniRemovedLine& removed : edit.removed) {
        text += " removed=" + std::to_string(removed.at) + "," + Escaped(removed.bytes);
        if (removed.before) text += "," + Escaped(*removed.before);
    }
    if (edit.madeFile) text += " made-file";
    if (edit.madeSection) text += " made-section";
    if (edit.addedBlank) text += " added-blank";
    if (!edit.addedEnding.empty()) text += " added-ending=" + Escaped(edit.addedEnding);
    return text;
}

std::optional<IniEdit> ParseIniEdit(std::string_view text, std::string* whyNot) {
    const auto fail = [&](std::string why) -> std::optional<IniEdit> {
        if (whyNot) *whyNot = std::move(why);
        return std::nullopt;
    };
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    std::vector<std::string_view> words;
    for (const std::string_view word : Split(text, " "))
        if (!word.empty()) words.push_back(word);
    if (words.empty()) return fail("an empty line");
    IniEdit edit;
    const auto* kind =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](IniEdit::Kind k) { return words[0] == KindWord(k); });
    if (kind == std::end(kKinds)) return fail("no such edit: " + std::string(words[0]));
    edit.kind = *kind;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        bool* flag = word == "made-file"      ? &edit.madeFile
                     : word == "made-section" ? &edit.madeSection
                     : word == "added-blank"  ? &edit.addedBlank
                                              : nullptr;
        if (flag) {
            *flag = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
        const std::string bad = "a bad " + std::string(name) + "= field";
        if (equals == std::string_view::npos) return fail("no such field: " + std::string(word));
        if (name == "at") {
            const std::optional<std::size_t> at = Number(value);
            if (!at) return fail(bad);
            edit.at = *at;
            continue;
        }
        if (name == "removed") {
            const std::vector<std::string_view> parts = Split(value, ",");
            const std::optional<std::size_t> at = Number(parts[0]);
            if (parts.size() < 2 || parts.size() > 3 || !at) return fail(bad);
            IniRemovedLine removed;
            removed.at = *at;
            std::optional<std::string> bytes = Unescaped(parts[1]);
            if (!bytes) return fail(bad);
            removed.bytes = std::move(*bytes);
            if (parts.size() == 3 && !(removed.before = Unescaped(parts[2]))) return fail(bad);
            edit.removed.push_back(std::move(removed));
            continue;
        }
        std::string* field = name == "section" ? &edit.section
                             : name == "key"   ? &edit.key
                             : name == "value" ? &edit.value
                             : name == "line"  ? &edit.line
                             : name == "old"   ? &edit.oldLine
                             : name == "added-ending" ? &edit.addedEnding
                                               : nullptr;
        if (!field) return fail("no such field: " + std::string(name));
        std::optional<std::string> unescaped = Unescaped(value);
        if (!unescaped) return fail(bad);
        *field = std::move(*unescaped);
    }
    return edit;
}

} // namespace lintara
