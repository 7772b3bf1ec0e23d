#include "cli/common/manual_options.h"

#include "platform/text.h"

#include <algorithm>

namespace lintara::cli {

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsCapital(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

// The text as troff prints it: a backslash and a hyphen escaped (a plain "-" may become a hyphen
// or break a line there).
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') escaped += "\\e";
        else if (c == '-') escaped += "\\-";
        else escaped += c;
    }
    return escaped;
}

std::string Bold(std::string_view text) { return "\\fB" + Escaped(text) + "\\fR"; }
std::string Italic(std::string_view text) { return "\\fI" + Escaped(text) + "\\fR"; }

// What the help's words name: the options' spellings, the names of the values, and the words that
// an option's value may be.
struct Names {
    std::vector<std::string> options;
    std::vector<std::string> values; // the words in capitals of the values' names: "KIND" of "KIND,..."
    std::vector<std::string> words;
};

bool Holds(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The help as a sentence in troff: a full stop at its end, each option's spelling in it and each
// word that the option's value may be bold, each value's name italic, and its first letter a
// capital unless it begins with one of those.
std::string Sentence(std::string help, const Names& names) {
    if (!help.ends_with('.')) help += '.';
    std::string out;
    for (std::size_t i = 0; i < help.size();) {
        const bool wordStart = i == 0 || !IsNameCharacter(help[i - 1]);
        std::size_t end = i;
        while (end < help.size() && IsNameCharacter(help[end])) ++end;
        // A spelling or a word ends at a character that ends a word; a value's name, its capitals,
        // at any other character too ("FILE.uz2").
        const std::string word = help.substr(i, end - i);
        if (wordStart && end > i && help[i] == '-' && Holds(names.options, word)) {
            out += Bold(word);
            i = end;
            continue;
        }
        const auto choice = std::find_if(names.words.begin(), names.words.end(), [&](const std::string& w) {
            const std::size_t after = i + w.size();
            return wordStart && !w.empty() && help.compare(i, w.size(), w) == 0 &&
                   (after == help.size() || !IsNameCharacter(help[after]));
        });
        if (choice != names.words.end()) {
            out += Bold(*choice);
            i += choice->size();
            continue;
        }
        std::size_t capitals = i;
        while (capitals < help.size() && IsCapital(help[capitals])) ++capitals;
        const std::string upper = help.substr(i, capitals - i);
        if (wordStart && capitals > i && (capitals == help.size() || !IsNameCharacter(help[capitals])) &&
            Holds(names.values, upper)) {
            out += Italic(upper);
            i = capitals;
            continue;
        }
        out += Escaped(help.substr(i, 1));
        if (i == 0 && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
        ++i;
    }
    // A line that begins with a dot or an apostrophe would be a request.
    if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
    return out;
}

void AddCapitalWords(const std::string& text, std::vector<std::string>& words) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && IsCapital(text[end])) ++end;
        if (end > i) words.push_back(text.substr(i, end - i));
        i = std::max(end, i + 1);
    }
}

} // namespace

std::string ManualOptions(const CommandLine& line) {
    const std::vector<OptionDoc> options = line.OptionDocs();
    Names names;
    for (const OptionDoc& option : options) {
        names.options.insert(names.options.end(), option.names.begin(), option.names.end());
        AddCapitalWords(option.value, names.values);
    }
    if (line.TakesOperands()) AddCapitalWords(line.OperandName(), names.values);

    std::string entries;
    bool values = false;
    for (const OptionDoc& option : options) {
        std::string tag;
        for (const std::string& name : option.names) {
            if (!tag.empty()) tag += ", ";
            tag += Bold(name);
        }
        if (!option.value.empty()) {
            tag += ' ';
            tag += Italic(option.value);
        }
        Names own = names;
        own.words = option.completion.words;
        entries += ".TP\n" + tag + "\n" + Sentence(option.help, own) + "\n";
        values = values || !option.value.empty();
    }
    if (line.TakesOperands()) entries += ".TP\n" + Bold("--") + "\n" + Sentence(line.EndOfOptionsHelp(), names) + "\n";
    if (values) entries += ".PP\nOptions may also be given as \\fB\\-\\-\\fIoption\\fB=\\fIvalue\\fR.\n";
    return entries;
}

std::optional<std::string> ManualPage(const std::string& source, const CommandLine& line, std::string* whyNot) {
    const std::string heading = ".SH OPTIONS\n";
    const std::size_t found = source.starts_with(heading) ? 0 : source.find("\n" + heading);
    if (found == std::string::npos) {
        *whyNot = "it has no line .SH OPTIONS";
        return std::nullopt;
    }
    const std::size_t after = (found == 0 ? 0 : found + 1) + heading.size();
    if (source.find("\n" + heading, after - 1) != std::string::npos) {
        *whyNot = "it has more than one line .SH OPTIONS";
        return std::nullopt;
    }
    return source.substr(0, after) + ManualOptions(line) + source.substr(after);
}

} // namespace lintara::cli
