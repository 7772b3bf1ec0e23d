/*
 * Decodes a Manifest.ini's bytes to UTF-8, splits the text into sections of keyword lines, and
 * builds a Manifest by reading [Setup] and the sections it names. TextOf picks the encoding, and
 * SectionsOf merges each repeated section under its lower-cased name. ManifestParse then reads
 * [Setup]'s lines. It follows Requires= into requirement sections and Group= recursively into
 * group sections, whose lines it sorts into files, ini edits and other lines. Each line that
 * cannot be read becomes a ManifestProblem with its number, and reading goes on.
 * ProductsOfGameRecord uses the same splitting to list the products of an installed game's record.
 */
#include "install/setup/umod_manifest.h"

#include "platform/cp1252.h"
#include "platform/text.h"
#include "platform/utf8.h"

#include <charconv>
#include <map>
#include <set>

namespace lintara {

namespace {

// Groups nested deeper than this are not read: no real manifest comes near it.
constexpr int kDeepestGroup = 32;

// UTF-16 little-endian; a unit that pairs with nothing becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, std::vector<ManifestProblem>& problems) {
    std::string text;
    bool unpaired = false;
    const auto unit = [&](std::size_t i) {
        // Unit i is byte 2i as the low half and byte 2i+1 as the high half: bytes 41 00 give
        // 0x0041.
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        // A high surrogate combines only when a low one follows. The i + 1 < units test keeps a
        // high surrogate in the last unit from reading past the end.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // The ++i consumes the low surrogate. For example, D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone low surrogate, or a high one without a low one after it, gets here.
            c = 0xFFFD;
            unpaired = true;
        }
        AppendUtf8(text, c);
    }
    if (unpaired) problems.push_back({0, "UTF-16 text with a half of a surrogate pair that pairs with nothing"});
    if (bytes.size() % 2) problems.push_back({0, "UTF-16 text of an odd number of bytes: the last byte is left out"});
    return text;
}

// The bytes as UTF-8: UTF-16 after its mark; UTF-8 after its mark or when the bytes are valid UTF-8;
// code page 1252 else.
std::string TextOf(std::string_view bytes, std::vector<ManifestProblem>& problems) {
    // Only the little-endian mark FF FE is tested. Bytes that begin with FE FF fall through to the
    // UTF-8 and code page checks.
    if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), problems);
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        // After a UTF-8 mark, invalid bytes still decode as code page 1252, but with a problem
        // recorded. Without a mark, that same fallback records nothing.
        if (IsValidUtf8(bytes)) return std::string(bytes);
        problems.push_back({0, "no valid UTF-8 after the UTF-8 mark: read as code page 1252"});
    }
    // Plain ASCII is valid UTF-8, so it passes through unchanged.
    return IsValidUtf8(bytes) ? std::string(bytes) : cp1252::ToUtf8(bytes);
}

// A line of a section, split at its first "=".
struct RawLine {
    // Counts every piece between "\n"s from 1, blank and comment lines included, so numbers match
    // the text as written.
    std::size_t number = 0;
    std::string keyword;
    // "Key=" gives an empty value, which is distinct from none.
    std::optional<std::string> value; // none: the line has no "="
    // The whole trimmed line, kept so that an ini line can carry its text as written.
    std::string text;
};

// A section with the lines of each of its appearances.
struct RawSection {
    std::string name;
    // Lines of all appearances of the section, appended in text order.
    std::vector<RawLine> lines;
};

// Lowers only A to Z, so names that differ only in non-ASCII letters stay distinct keys.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

// The sections in the order they first appear, and where each is by its name in lower case.
struct RawSections {
    std::vector<RawSection> sections;
    // Maps the lower-cased name to the section's index in sections.
    std::map<std::string, std::size_t> byName;
};

RawSections SectionsOf(std::string_view text) {
    RawSections all;
    RawSection* current = nullptr;
    std::size_t number = 0;
    for (std::string_view line : Split(text, "\n")) {
        ++number;
        // The CR is removed so that a CR LF line ends up as an LF one does.
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = Trimmed(line);
        if (line.empty() || line.starts_with(';')) continue;
        // A header must be bracketed exactly after trimming. "[Setup] ; note" is not a header and
        // is read as a line of the current section.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
            // emplace keeps the first index, so a second "[setup]" reopens the first section. The
            // section keeps the spelling of its first appearance.
            const auto [it, added] = all.byName.emplace(Lower(name), all.sections.size());
            if (added) all.sections.push_back({std::string(name), {}});
            // The pointer is taken again after push_back, so a reallocation of sections never
            // leaves current dangling.
            current = &all.sections[it->second];
            continue;
        }
        if (!current) continue; // before any section: the game reads nothing there either
        RawLine raw{number, {}, {}, std::string(line)};
        const std::size_t equals = line.find('=');
        // With no "=", substr takes the whole line, so the keyword is the whole line and value
        // stays none.
        raw.keyword = Trimmed(line.substr(0, equals));
        if (equals != std::string_view::npos) raw.value = std::string(Trimmed(line.substr(equals + 1)));
        current->lines.push_back(std::move(raw));
    }
    return all;
}

std::string Slashed(std::string_view path) {
    // "System\MyMod.u" becomes "System/MyMod.u".
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string_view Unquoted(std::string_view text) {
    text = Trimmed(text);
    // Takes off one pair of outer quotes after trimming: "\"System\Manifest.*\"" gives
    // System\Manifest.*. A lone quote stays, since two characters are needed.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12x", "" and "-1" all fail. A number past Number's
    // range fails too, because from_chars reports it out of range.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The parts of "(Src=...,Size=...)" between its commas, a comma inside quotes kept; none when a
// quote is left open.
std::optional<std::vector<std::string_view>> PartsOf(std::string_view inner) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // Quotes toggle, so Src="a,b",Size=3 splits into Src="a,b" and Size=3. Empty input gives
        // one empty part, and a trailing comma gives an empty last part.
        if (inner[i] == '"') quoted = !quoted;
        if (inner[i] == ',' && !quoted) {
            parts.push_back(inner.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quoted) return std::nullopt;
    parts.push_back(inner.substr(start));
    return parts;
}

bool Is(std::string_view keyword, std::string_view name) { return SameIgnoringAsciiCase(keyword, name); }

// inSetup picks the table. Archive= in a group and Backup= in [Setup] both come out as Other.
ManifestOther::Kind OtherKind(std::string_view keyword, bool inSetup) {
    using Kind = ManifestOther::Kind;
    static const std::pair<const char*, Kind> kGroupKinds[] = {
        {"Backup", Kind::Backup},     {"Delete", Kind::Delete},           {"Folder", Kind::Folder},
        {"Shortcut", Kind::Shortcut}, {"WinRegistry", Kind::WinRegistry}, {"Optional", Kind::Optional},
        {"Visible", Kind::Visible},   {"Selected", Kind::Selected},
    };
    static const std::pair<const char*, Kind> kSetupKinds[] = {
        {"Archive", Kind::Archive},
        {"SrcPath", Kind::SrcPath},
        {"MasterPath", Kind::MasterPath},
        {"Patch", Kind::Patch},
    };
    for (const auto& [name, kind] : kGroupKinds)
        if (!inSetup && Is(keyword, name)) return kind;
    for (const auto& [name, kind] : kSetupKinds)
        if (inSetup && Is(keyword, name)) return kind;
    return Kind::Other;
}

// Owns the Manifest being built. The constructor decodes and splits the text, and Take moves the
// Manifest out, so Take is called once.
class ManifestParse {
public:
    explicit ManifestParse(std::string_view bytes) {
        const std::string text = TextOf(bytes, manifest_.problems);
        sections_ = SectionsOf(text);
    }

    Manifest Take() {
        // Find ignores letter case, so [SETUP] counts.
        const RawSection* setup = Find("Setup");
        if (!setup) {
            Problem(0, "no [Setup] section");
            return std::move(manifest_);
        }
        // Marks [Setup] as read, so a Group=Setup anywhere is refused as named again and reading
        // never loops back to it.
        read_.insert(setup);
        for (const RawLine& line : setup->lines) ReadSetupLine(line);
        // Checked after all lines, so a Product= anywhere in [Setup] counts.
        if (manifest_.product.empty()) Problem(0, "no Product= in [Setup]");
        return std::move(manifest_);
    }

private:
    // The pointer stays valid because sections_ is not changed after construction.
    const RawSection* Find(std::string_view name) const {
        const auto it = sections_.byName.find(Lower(name));
        return it == sections_.byName.end() ? nullptr : &sections_.sections[it->second];
    }

    void Problem(std::size_t line, std::string what) { manifest_.problems.push_back({line, std::move(what)}); }

    void ReadSetupLine(const RawLine& line) {
        if (!line.value) return Problem(line.number, "a line without \"=\"");
        const std::string& value = *line.value;
        if (Is(line.keyword, "Product")) {
            // The first Product= and Version= win, and later ones are dropped without a problem.
            if (manifest_.product.empty()) manifest_.product = value;
        } else if (Is(line.keyword, "Version")) {
            if (manifest_.version.empty()) manifest_.version = value;
        } else if (Is(line.keyword, "Requires")) {
            ReadRequirement(line);
        } else if (Is(line.keyword, "Group")) {
            // The groups that [Setup] names have an empty parent and depth 1.
            ReadGroup(line, {}, 1);
        } else {
            manifest_.others.push_back({OtherKind(line.keyword, true), "Setup", line.keyword, value, line.number});
        }
    }

    // A requirement section is not added to read_, so it can also be read as a group. Its lines
    // without "=" are skipped with no problem, and the first Product= and Version= win.
    void ReadRequirement(const RawLine& line) {
        const RawSection* section = Find(*line.value);
        if (!section) return Problem(line.number, line.keyword + "=" + *line.value + " names no section");
        ManifestRequirement requirement{section->name, {}, {}, line.number};
        for (const RawLine& entry : section->lines) {
            if (!entry.value) continue;
            if (Is(entry.keyword, "Product") && requirement.product.empty()) requirement.product = *entry.value;
            if (Is(entry.keyword, "Version") && requirement.version.empty()) requirement.version = *entry.value;
        }
        if (requirement.product.empty())
            return Problem(line.number, "the requirement [" + section->name + "] names no Product=");
        manifest_.requirements.push_back(std::move(requirement));
    }

    void ReadGroup(const RawLine& line, const std::string& parent, int depth) {
        const std::string& name = *line.value;
        const RawSection* section = Find(name);
        if (name.empty()) return Problem(line.number, line.keyword + "= names no group");
        if (!section) return Problem(line.number, line.keyword + "=" + name + " names no section");
        // Inserting into read_ stops a group that names itself or an ancestor, so the recursion
        // ends. The section is marked read before the depth test, so one refused for depth reports
        // "named again" if it is named later.
        if (!read_.insert(section).second)
            return Problem(line.number, "[" + section->name + "] is named again: it is read once");
        // Depth counts the Group= lines on the way down. A section reached through a 33rd nested
        // Group= is refused.
        if (depth > kDeepestGroup)
            return Problem(line.number, "[" + section->name + "] lies more than " + std::to_string(kDeepestGroup) +
                                            " groups deep: not read");
        // The group is recorded before its lines, so a parent always precedes the groups it names.
        // The name is as Group= gives it, not the section's spelling.
        manifest_.groups.push_back({name, parent, line.number});
        for (const RawLine& entry : section->lines) ReadGroupLine(entry, name, depth);
    }

    void ReadGroupLine(const RawLine& line, const std::string& group, int depth) {
        if (!line.value) return Problem(line.number, "a line without \"=\"");
        if (Is(line.keyword, "File") || Is(line.keyword, "Copy")) return ReadFile(line, group);
        // Is compares whole keywords, so the order of this list does not matter.
        for (const char* keyword : {"Ini", "AddIni", "RemoveIni", "RemoveIniValue", "RemovePath"})
            if (Is(line.keyword, keyword)) return ReadIniLine(line, group);
        if (Is(line.keyword, "Group")) return ReadGroup(line, group, depth + 1);
        manifest_.others.push_back({OtherKind(line.keyword, false), group, line.keyword, *line.value, line.number});
    }

    // File=(Src=Maps\DM-Foo.ut2,Size=1234) or Copy=(Src="System\Manifest.*",Flags=3); a bare path
    // stands for its Src=.
    void ReadFile(const RawLine& line, const std::string& group) {
        const std::string_view value = *line.value;
        const std::string what = line.keyword + "=";
        ManifestFile file;
        file.kind = Is(line.keyword, "File") ? ManifestFile::Kind::File : ManifestFile::Kind::Copy;
        file.group = group;
        file.line = line.number;
        // A bare value is split too. A single part without "=" becomes Src, and a bare
        // "Src=X,Size=3" is read as attributes.
        const bool bare = !value.starts_with('(');
        if (!bare && !value.ends_with(')')) return Problem(line.number, what + " opens \"(\" and does not close it");
        const std::optional<std::vector<std::string_view>> parts =
            PartsOf(bare ? value : value.substr(1, value.size() - 2));
        if (!parts) return Problem(line.number, what + " leaves a quote open");
        std::optional<std::string_view> src;
        for (std::string_view part : *parts) {
            part = Trimmed(part);
            const std::size_t equals = part.find('=');
            if (equals == std::string_view::npos) {
                if (bare && parts->size() == 1) {
                    src = Unquoted(part);
                    continue;
                }
                // Empty parts from "()", ",," or a trailing comma are skipped.
                if (part.empty()) continue;
                // For example, a bare "a,b" gives two parts without "=" and lands here.
                return Problem(line.number, what + " holds \"" + std::string(part) + "\", which is no Name=Value");
            }
            const std::string_view name = Trimmed(part.substr(0, equals));
            // Only the attribute's value is unquoted. Names are trimmed, and unknown names are
            // ignored without a problem.
            const std::string_view attribute = Unquoted(part.substr(equals + 1));
            if (Is(name, "Src")) {
                // A later Src=, Dest=, Size= or Flags= overwrites an earlier one, unlike [Setup]'s
                // Product=, where the first wins.
                src = attribute;
            } else if (Is(name, "Dest")) {
                file.dest = Slashed(attribute);
            } else if (Is(name, "Size")) {
                std::uint64_t size = 0;
                if (!ParseNumber(attribute, size)) return Problem(line.number, what + " gives no number as Size=");
                file.size = size;
            } else if (Is(name, "Flags")) {
                std::uint32_t flags = 0;
                if (!ParseNumber(attribute, flags)) return Problem(line.number, what + " gives no number as Flags=");
                file.flags = flags;
            }
        }
        if (!src || src->empty()) return Problem(line.number, what + " gives no Src=");
        file.src = Slashed(*src);
        // Only "*" and "?" count as wildcards. For example, File=(Src=Maps\DM-Foo.ut2,Size=1234)
        // gives src "Maps/DM-Foo.ut2", size 1234 and no wildcard.
        file.wildcard = file.src.find_first_of("*?") != std::string::npos;
        manifest_.files.push_back(std::move(file));
    }

    // KEYWORD=File,Section.Key=Value.
    void ReadIniLine(const RawLine& line, const std::string& group) {
        const std::string_view value = *line.value;
        const std::string what = line.keyword + "=";
        // The first comma ends the file name, so a value after it may hold commas.
        // AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=MyMod gives file "UT2004.ini".
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos) return Problem(line.number, what + " gives no \",\" after the ini file");
        ManifestIniLine ini;
        ini.keyword = line.keyword;
        ini.group = group;
        ini.file = Trimmed(value.substr(0, comma));
        if (ini.file.empty()) return Problem(line.number, what + " names no ini file");
        ini.iniPath = Slashed(ini.file);
        // The prefix is matched without regard to case, and only when a name follows it:
        // "System\UT2004.ini" gives "UT2004.ini".
        if (ini.iniPath.size() > 7 && Is(std::string_view(ini.iniPath).substr(0, 7), "System/"))
            ini.iniPath.erase(0, 7);
        ini.text = line.text;
        ini.line = line.number;

        const std::string_view rest = Trimmed(value.substr(comma + 1));
        // The split is at the first "=", so the value may hold "=" but Section.Key may not.
        const std::size_t equals = rest.find('=');
        std::string_view target = Trimmed(rest.substr(0, equals));
        std::optional<std::string_view> given;
        if (equals != std::string_view::npos) given = Trimmed(rest.substr(equals + 1));

        IniEdit edit;
        if (Is(line.keyword, "RemovePath")) {
            if (!given) { // RemovePath=UT2004.ini,../MyMod/*.u
                given = target;
                target = "Paths";
            }
            if (!Is(target, "Paths") && !Is(target, "Core.System.Paths"))
                return Problem(line.number,
                               what + " removes a Paths= value of [Core.System], not " + std::string(target));
            edit.kind = IniEdit::Kind::RemoveValue;
            edit.section = "Core.System";
            edit.key = "Paths";
        } else {
            // The split is at the last dot: "Engine.GameEngine.ServerPackages" gives section
            // "Engine.GameEngine" and key "ServerPackages".
            const std::size_t dot = target.rfind('.');
            if (dot == std::string_view::npos || Trimmed(target.substr(0, dot)).empty() ||
                Trimmed(target.substr(dot + 1)).empty())
                return Problem(line.number, what + " gives no Section.Key");
            edit.section = Trimmed(target.substr(0, dot));
            edit.key = Trimmed(target.substr(dot + 1));
            if (Is(line.keyword, "RemoveIni")) {
                // RemoveIni= without a value removes the key, and with one removes only that
                // value.
                edit.kind = given ? IniEdit::Kind::RemoveValue : IniEdit::Kind::RemoveKey;
            } else {
                if (!given) return Problem(line.number, what + " gives no \"=\" and value after the key");
                // Anything reaching the last branch is RemoveIniValue=, which also needed a value.
                edit.kind = Is(line.keyword, "Ini")      ? IniEdit::Kind::Set
                            : Is(line.keyword, "AddIni") ? IniEdit::Kind::Add
                                                         : IniEdit::Kind::RemoveValue;
            }
        }
        if (given) edit.value = *given;
        // The game's inis are in code page 1252.
        for (std::string* text : {&edit.section, &edit.key, &edit.value}) {
            std::optional<std::string> ansi = cp1252::FromUtf8(*text);
            // Any one of the three texts failing to convert drops the whole line.
            if (!ansi) return Problem(line.number, what + " holds a character that code page 1252 lacks");
            *text = std::move(*ansi);
        }
        std::string whyNot;
        // The line is dropped with whatever reason IsWritableIniEdit gives.
        if (!IsWritableIniEdit(edit, &whyNot)) return Problem(line.number, what + " cannot be written: " + whyNot);
        ini.edit = std::move(edit);
        manifest_.iniLines.push_back(std::move(ini));
    }

    Manifest manifest_;
    RawSections sections_;
    // Sections read as [Setup] or as groups. The pointers stay stable because sections_ is not
    // changed after construction.
    std::set<const RawSection*> read_;
};

} // namespace

Manifest ParseManifest(std::string_view bytes) { return ManifestParse(bytes).Take(); }

std::vector<std::string> ProductsOfGameRecord(std::string_view bytes) {
    // Encoding problems are dropped here.
    std::vector<ManifestProblem> ignored;
    const RawSections all = SectionsOf(TextOf(bytes, ignored));
    // Compared lower-cased, so [SETUP] and [RefCounts] in any letter case are left out.
    std::set<std::string> notProducts = {"setup", "refcounts"};
    std::vector<std::string> products;
    if (const auto setup = all.byName.find("setup"); setup != all.byName.end())
        for (const RawLine& line : all.sections[setup->second].lines) {
            if (!line.value) continue;
            if (Is(line.keyword, "Product") && !line.value->empty()) products.push_back(*line.value);
            // Sections named by Requires= are left out whether or not they come before it, since
            // the check runs after this loop.
            if (Is(line.keyword, "Requires")) notProducts.insert(Lower(*line.value));
        }
    // Sections come in the order they first appear, with their first spelling.
    for (const RawSection& section : all.sections)
        if (!notProducts.contains(Lower(section.name))) products.push_back(section.name);
    return products;
}

} // namespace lintara
