#include "cli/common/command_line.h"

#include "platform/text.h"

namespace lintara::cli {

namespace {

constexpr std::size_t kHelpColumn = 19;
constexpr std::size_t kLastColumn = 79;

std::vector<std::string> Spellings(const std::string& names) {
    std::vector<std::string> spellings;
    for (std::string_view name : Split(names, ","))
        if (!Trimmed(name).empty()) spellings.emplace_back(Trimmed(name));
    return spellings;
}

// The lines of one entry of the option list: its names from the third column, its help from the
// help column (on a line of its own when the names reach it), wrapped at spaces.
std::string Entry(const std::string& names, const std::string& help) {
    std::string out;
    std::string head = "  " + names;
    if (head.size() < kHelpColumn) {
        head.append(kHelpColumn - head.size(), ' ');
    } else {
        out = head + "\n";
        head.assign(kHelpColumn, ' ');
    }
    std::string line;
    for (std::string_view word : Split(help, " ")) {
        if (word.empty()) continue;
        if (!line.empty() && kHelpColumn + line.size() + 1 + word.size() > kLastColumn) {
            out += head + line + "\n";
            head.assign(kHelpColumn, ' ');
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return out + head + line + "\n";
}

} // namespace

CommandLine& CommandLine::Flag(const std::string& names, bool* set, const std::string& help) {
    options_.push_back({{Spellings(names), {}, help, {}, {}}, set, {}});
    return *this;
}

CommandLine& CommandLine::Flag(const std::string& names, Take take, const std::string& help) {
    options_.push_back({{Spellings(names), {}, help, {}, {}}, nullptr, std::move(take)});
    return *this;
}

CommandLine& CommandLine::Value(const std::string& names, const std::string& value, Completion completion, Take take,
                                const std::string& help) {
    options_.push_back({{Spellings(names), value, help, std::move(completion), {}}, nullptr, std::move(take)});
    return *this;
}

CommandLine& CommandLine::Value(const std::string& names, const std::string& value, Completion completion,
                                std::optional<std::string>* set, const std::string& help) {
    return Value(names, value, std::move(completion), [set](const std::string& given) {
        *set = given;
        return std::string();
    }, help);
}

CommandLine& CommandLine::Value(const std::string& names, const std::string& value, Choice choice,
                                const std::string& help) {
    return Value(names, value, Completion::OneOf(std::move(choice.words)), std::move(choice.take), help);
}

CommandLine& CommandLine::Operands(std::vector<std::string>* operands, const std::string& name,
                                   Completion completion) {
    operands_ = operands;
    operandName_ = name;
    operandCompletion_ = std::move(completion);
    return *this;
}

CommandLine& CommandLine::OperandsWith(const std::string& name, Completion completion) {
    if (Option* option = Find(name)) option->doc.operandsWith = std::move(completion);
    return *this;
}

CommandLine& CommandLine::Finally(std::function<std::string()> finish) {
    finish_ = std::move(finish);
    return *this;
}

CommandLine::Option* CommandLine::Find(const std::string& name) {
    for (Option& option : options_)
        for (const std::string& spelling : option.doc.names)
            if (spelling == name) return &option;
    return nullptr;
}

std::string CommandLine::TakeOption(const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name == "-h" || name == "--help" || name == "--version") {
        if (equals != std::string::npos) return "option '" + name + "' takes no value";
        (name == "--version" ? version_ : help_) = true;
        return {};
    }
    const Option* option = Find(name);
    if (!option) return "unknown option '" + name + "'";
    if (option->doc.value.empty()) {
        if (equals != std::string::npos) return "option '" + name + "' takes no value";
        if (!option->set) return option->take(name);
        *option->set = true;
        return {};
    }
    if (equals != std::string::npos) return option->take(argument.substr(equals + 1));
    if (i + 1 >= arguments.size()) return "option '" + name + "' needs a value";
    return option->take(arguments[++i]);
}

std::string CommandLine::Parse(const std::vector<std::string>& arguments) {
    std::string error;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string problem;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            if (operands_) operands_->push_back(argument);
            else problem = "unexpected argument '" + argument + "'";
        } else {
            problem = TakeOption(arguments, i);
        }
        if (error.empty()) error = std::move(problem);
    }
    if (help_ || version_) return {};
    if (error.empty() && finish_) error = finish_();
    return error;
}

std::string CommandLine::OptionList() const {
    std::string list;
    for (const OptionDoc& option : OptionDocs())
        list += Entry(Joined(option.names, ", ") + (option.value.empty() ? "" : " " + option.value), option.help);
    if (operands_) list += Entry("--", EndOfOptionsHelp());
    return list;
}

std::vector<OptionDoc> CommandLine::OptionDocs() const {
    std::vector<OptionDoc> docs;
    for (const Option& option : options_) docs.push_back(option.doc);
    docs.push_back({{"-h", "--help"}, {}, "print this help and exit", {}, {}});
    docs.push_back({{"--version"}, {}, "print the program's name and version and exit", {}, {}});
    return docs;
}

std::string CommandLine::EndOfOptionsHelp() const { return "every argument after it is a " + operandName_; }

} // namespace lintara::cli
