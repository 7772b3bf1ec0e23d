#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// A line that an edit took out of an ini file, kept so that its inverse can put it back where it
// stood.
struct IniRemovedLine {
    std::size_t at = 0; // its index (from 0) among the file's lines before it was taken out
    std::string bytes;  // the line with its line ending, if it had one
    // The line before it, without its ending: where it goes back when the file has changed since.
    // None for the file's first line.
    std::optional<std::string> before;

    friend bool operator==(const IniRemovedLine&, const IniRemovedLine&) = default;
};

// One edit of an ini file: what an installer file's ini lines ask, or the inverse of such an edit,
// which ApplyIniEdit makes and an install record keeps as text (IniEditText, ParseIniEdit).
//
// The texts are bytes in the ini file's own code page (1252 for the game's inis). Sections and
// keys are matched without regard to the letter case of A to Z, and a key's value is "held" when
// a line of the key in the section has it, spaces around it and letter case aside; a section
// that appears more than once counts as one, as the game reads it. A line is a key's line when
// the text before its first "=", spaces aside, is the key.
struct IniEdit {
    enum class Kind {
        // What installer files ask:
        // Ini=: the key holds the value. A key of one line gets the value in place of the old one
        // (the line keeps its key as spelt and its place); a key of several lines, such as
        // EditPackages= or ServerPackages=, gets a line of its own after its last, as Add does:
        // which of the values was meant is not known, so none is replaced. A key without a line
        // gets one as Add gives it.
        Set,
        // AddIni=: a line Key=Value after the key's last line, unless the key holds the value; at
        // the end of the section when the key has no line; the section made at the end of the file
        // when it is missing, and the file when it is missing.
        Add,
        RemoveKey,   // RemoveIni=: every line of the key goes
        RemoveValue, // RemoveIniValue= and RemovePath= (the key Paths of [Core.System]): every line of
                     // the key that holds the value goes
        // Inverses, each about the exact lines its edit touched. Applied to the bytes their edit
        // gave they give back the bytes before it, byte for byte. When the file has changed since,
        // each does what is still sound and names what it left (IniEditOutcome::left):
        // Unset restores the old line only where the line that the Set wrote is still there as
        // written; Unadd takes out the line it added only where that line is still there as
        // written (and the section and file it made, once nothing else is in them); UnremoveKey
        // puts the key's lines back only when the key has no line now (else it was set anew);
        // UnremoveValue puts back each line whose value the key does not hold now. Lines go back
        // after the line that stood before them, else after the key's last line, else at the end
        // of the section; never into a section that is gone.
        Unset,
        Unadd,
        UnremoveKey,
        UnremoveValue,
    };

    Kind kind = Kind::Set;
    std::string section;
    std::string key;
    std::string value; // Set, Add, RemoveValue

    // The inverses' records.
    std::size_t at = 0;   // Unset, Unadd: the line's index (from 0) right after the edit
    std::string line;     // Unset: the line as the Set left it; Unadd: the line added (without ending)
    std::string oldLine;  // Unset: the line before the Set (without ending)
    std::vector<IniRemovedLine> removed; // UnremoveKey, UnremoveValue: in file order
    // Unadd: what the Add made besides its line, to be taken out with it: the file, the section
    // (its header line), a blank line before that header, and the line ending that it gave the
    // file's last line (empty when it gave none).
    bool madeFile = false;
    bool madeSection = false;
    bool addedBlank = false;
    std::string addedEnding;

    friend bool operator==(const IniEdit&, const IniEdit&) = default;
};

// What an edit did to a file.
struct IniEditOutcome {
    // The file's bytes after the edit; none when there is no file (there was none and none was
    // made, or an inverse took out the file that its edit had made).
    std::optional<std::string> bytes;
    bool changed = false;
    // How to undo what the edit did, for the forward kinds when they changed the file.
    std::optional<IniEdit> inverse;
    // What an inverse left as it found it, one line each ("ServerPackages=MyMod in
    // [Engine.GameEngine]: no longer there, left").
    std::vector<std::string> left;
};

// Whether the edit can be written as ini lines: not with an empty section or key, a key with "="
// or spaces around it or that begins with "[", a value with spaces around it, a control character
// (a line break, a zero byte) in any of them, or a line break inside a line that an inverse keeps. *whyNot then says
// which ("a control character in the value").
bool IsWritableIniEdit(const IniEdit& edit, std::string* whyNot);

// Applies the edit to a file's bytes (none: there is no such file). Everything the edit does not
// touch stays byte for byte; a line put in ends as the file's lines end (the first line ending
// in the file, CR LF when it has none). Several edits of one file are undone by applying their
// inverses in the reverse order. Empty, with *whyNot, when the edit cannot be written as ini
// lines (IsWritableIniEdit).
std::optional<IniEditOutcome> ApplyIniEdit(const std::optional<std::string>& file, const IniEdit& edit,
                                           std::string* whyNot);

// The edit as one line of printable ASCII without its line ending, for the install record:
// its kind ("set", "add", "remove-key", "remove-value", "unset", "unadd", "unremove-key",
// "unremove-value"), then its fields as name=value words and its flags as words, every byte of a
// text outside "!" to "~", and every "\" and ",", written as "\xNN" (a space is "\x20"):
//
//     add section=Engine.GameEngine key=ServerPackages value=MyMod
//     unadd section=Engine.GameEngine key=ServerPackages value=MyMod at=120 line=ServerPackages=MyMod
//     unremove-value section=Core.System key=Paths value=../X/*.u removed=31,Paths=../X/*.u\x0D\x0A,Paths=../Maps/*.ut2
std::string IniEditText(const IniEdit& edit);

// The edit that IniEditText wrote. Empty, with *whyNot, when the text is no such line.
std::optional<IniEdit> ParseIniEdit(std::string_view text, std::string* whyNot);

} // namespace lintara
