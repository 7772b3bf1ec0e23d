#include "cli/common/bash_completion.h"

#include "platform/text.h"

#include <algorithm>
#include <utility>

namespace lintara::cli {

namespace {

// The word as bash reads it back: as it is when it holds nothing that bash reads otherwise, else
// in single quotes.
std::string ShellWord(std::string_view word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789-_.,+/:=@%") == std::string_view::npos;
    if (plain) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ShellWords(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& word : words) {
        if (!list.empty()) list += ' ';
        list += ShellWord(word);
    }
    return list;
}

// The case patterns of the spellings of an option: "-d | --decompress".
std::string Patterns(const std::vector<std::string>& names) {
    std::string patterns;
    for (const std::string& name : names) {
        if (!patterns.empty()) patterns += " | ";
        patterns += ShellWord(name);
    }
    return patterns;
}

// The lines that fill COMPREPLY with what `completion` offers for the word $cur, each after
// `indent`. Names are read a line each, as they come, never as patterns.
std::string Replies(const Completion& completion, const std::string& indent) {
    const std::string in = indent + "    ";
    switch (completion.kind) {
    case Completion::Kind::Text: return indent + "COMPREPLY=()\n";
    case Completion::Kind::Folder: return indent + "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n";
    case Completion::Kind::Word:
        return indent + "for word in " + ShellWords(completion.words) + "; do\n" + in +
               "[[ $word == \"$cur\"* ]] && COMPREPLY+=(\"$word\")\n" + indent + "done\n";
    case Completion::Kind::Words:
        // The words given before the last comma stay as they are; the last one is completed.
        return indent + "local given=${cur%,*} last=${cur##*,}\n" + indent +
               "[[ $given == \"$cur\" ]] && given= || given+=,\n" + indent + "for word in " +
               ShellWords(completion.words) + "; do\n" + in +
               "[[ $word == \"$last\"* ]] && COMPREPLY+=(\"$given$word\")\n" + indent + "done\n";
    case Completion::Kind::File: break;
    }
    if (completion.extensions.empty()) return indent + "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
    // The folders on the way, and the files whose names end so, whatever their case.
    std::string patterns;
    for (const std::string& extension : completion.extensions) {
        std::string lower;
        for (const char c : extension) lower += AsciiLower(c);
        patterns += (patterns.empty() ? "*" : " | *") + ShellWord(lower);
    }
    const std::string taken = in + (completion.exceptExtensions ? patterns + ") ;;\n" + in + "*) " : patterns + ") ");
    return indent + "while IFS= read -r word; do\n" + in + "if [[ -d $word ]]; then\n" + in +
           "    COMPREPLY+=(\"$word\")\n" + in + "    continue\n" + in + "fi\n" + in + "case ${word,,} in\n" + taken +
           "COMPREPLY+=(\"$word\") ;;\n" + in + "esac\n" + indent + "done < <(compgen -f -- \"$cur\")\n";
}

} // namespace

std::string BashCompletion(std::string_view program, const CommandLine& line) {
    std::string function = "_";
    for (const char c : program) function += c == '-' ? '_' : c;
    const std::vector<OptionDoc> options = line.OptionDocs();

    std::string script = "# bash completion for " + std::string(program) + "  -*- shell-script -*-\n" +
                         "# Made from the program's command-line table when it was built. Needs nothing but bash.\n\n" +
                         function + "() {\n" +
                         R"(    local cur=${COMP_WORDS[COMP_CWORD]} prev= word
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD-1]}
    # "--option=value": bash splits the word at "=" (it is in COMP_WORDBREAKS).
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    COMPREPLY=()

)";
    // An option's value: the options whose values are alike share their case.
    std::vector<std::pair<std::vector<std::string>, Completion>> alike;
    for (const OptionDoc& option : options) {
        if (option.value.empty()) continue;
        auto same =
            std::find_if(alike.begin(), alike.end(), [&](const auto& a) { return a.second == option.completion; });
        if (same == alike.end()) same = alike.insert(alike.end(), {{}, option.completion});
        same->first.insert(same->first.end(), option.names.begin(), option.names.end());
    }
    std::string values;
    for (const auto& [names, completion] : alike)
        values += "    " + Patterns(names) + ")\n" + Replies(completion, "        ") + "        return\n        ;;\n";
    if (!values.empty()) script += "    case $prev in\n" + values + "    esac\n\n";

    std::vector<std::string> offered;
    for (const OptionDoc& option : options)
        for (const std::string& name : option.names)
            if (name.starts_with("--")) offered.push_back(name);
    if (line.TakesOperands()) offered.emplace_back("--");
    const std::string offerOptions =
        "for word in " + ShellWords(offered) +
        "; do\n            [[ $word == \"$cur\"* ]] && COMPREPLY+=(\"$word\")\n        done\n";

    if (!line.TakesOperands()) {
        script += "    if [[ -z $cur || $cur == -* ]]; then\n        " + offerOptions + "    fi\n";
    } else {
        // The words before this one: "--" ends the options, an option's value is none, and a flag
        // may choose what the operands are.
        std::vector<std::string> valued;
        std::string switches;
        std::vector<const Completion*> operands = {&line.OperandCompletion()};
        for (const OptionDoc& option : options) {
            if (!option.value.empty()) {
                valued.insert(valued.end(), option.names.begin(), option.names.end());
            } else if (option.operandsWith) {
                switches +=
                    "        " + Patterns(option.names) + ") operands=" + std::to_string(operands.size()) + " ;;\n";
                operands.push_back(&*option.operandsWith);
            }
        }
        std::string before = switches;
        if (!valued.empty())
            before += "        " + Patterns(valued) +
                      ")\n            [[ ${COMP_WORDS[i+1]-} == = ]] && ((i++))\n            ((i++))\n            ;;\n";
        script += "    local i options_ended= operands=0\n"
                  "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                  "        case ${COMP_WORDS[i]} in\n"
                  "        --)\n"
                  "            options_ended=1\n"
                  "            break\n"
                  "            ;;\n" +
                  before +
                  "        esac\n"
                  "    done\n"
                  "    if [[ -z $options_ended && $cur == -* ]]; then\n        " +
                  offerOptions + "        return\n    fi\n";
        if (operands.size() == 1) {
            script += Replies(*operands.front(), "    ");
        } else {
            script += "    case $operands in\n";
            for (std::size_t i = 0; i < operands.size(); ++i)
                script += "    " + std::to_string(i) + ")\n" + Replies(*operands[i], "        ") + "        ;;\n";
            script += "    esac\n";
        }
    }
    return script + "}\n\ncomplete -o filenames -F " + function + " " + std::string(program) + "\n";
}

} // namespace lintara::cli
