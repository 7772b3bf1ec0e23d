#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {

// What the bash completion offers for an option's value or for an operand.
struct Completion {
    enum class Kind {
        Text,   // nothing: the value is free text
        Folder, // a folder
        File,   // a file, and the folders on the way to one
        Word,   // one of `words`
        Words,  // some of `words`, separated by commas
    };
    Kind kind = Kind::Text;
    std::vector<std::string> words;      // Word, Words
    std::vector<std::string> extensions; // File: only the names that end in one of them, whatever their case
    bool exceptExtensions = false;       // File: only the names that end in none of them instead

    static Completion Text() { return {}; }
    static Completion Folder() { return {Kind::Folder, {}, {}, false}; }
    static Completion Files(std::vector<std::string> extensions = {}) {
        return {Kind::File, {}, std::move(extensions), false};
    }
    static Completion FilesExcept(std::vector<std::string> extensions) {
        return {Kind::File, {}, std::move(extensions), true};
    }
    static Completion OneOf(std::vector<std::string> words) { return {Kind::Word, std::move(words), {}, false}; }
    static Completion SomeOf(std::vector<std::string> words) { return {Kind::Words, std::move(words), {}, false}; }

    bool operator==(const Completion&) const = default;
};

// One option as a program's documents tell it: --help's option list, the bash completion and the
// OPTIONS of the manual page.
struct OptionDoc {
    std::vector<std::string> names; // its spellings, "-d" and "--decompress"
    std::string value;              // the name of its value in the help ("DIR"); empty for a flag
    std::string help;
    Completion completion; // what its value is
    // A flag after which the operands are others ("-d": files whose names end in .uz2).
    std::optional<Completion> operandsWith;
};

// One program's command line, its options declared once, each with its names, its value (its name
// and what it is) and its help: parsing, the option list of --help, and the bash completion and
// the manual page's options, which the build makes from the declarations, all come from them.
//
// Every program has -h/--help and --version. "--opt VALUE" and "--opt=VALUE" are both accepted,
// VALUE used as given (empty, or beginning with "-", too); an option given twice takes its last
// value. "--" ends the options, so that an operand may begin with "-"; "-" alone is an operand.
class CommandLine {
public:
    // Takes an option's value: empty when it is good, else why not ("unknown format 'xml' (use
    // text, tsv or json)").
    using Take = std::function<std::string(const std::string& value)>;
    // A value that is one of a few words: the words, and what takes the one given.
    struct Choice {
        std::vector<std::string> words;
        Take take;
    };

    // An option without a value; `names` are its spellings, "--recursive" or "-d, --decompress".
    CommandLine& Flag(const std::string& names, bool* set, const std::string& help);
    // An option with a value named `value` in the help ("DIR"), which is what `completion` says.
    CommandLine& Value(const std::string& names, const std::string& value, Completion completion, Take take,
                       const std::string& help);
    CommandLine& Value(const std::string& names, const std::string& value, Completion completion,
                       std::optional<std::string>* set, const std::string& help);
    CommandLine& Value(const std::string& names, const std::string& value, Choice choice, const std::string& help);
    // The arguments that are no options, in order, each named `name` in the help ("PACKAGE") and
    // being what `completion` says. Without it a program takes none.
    CommandLine& Operands(std::vector<std::string>* operands, const std::string& name, Completion completion);
    // After the flag `name`, declared before, the operands are what `completion` says instead.
    CommandLine& OperandsWith(const std::string& name, Completion completion);

    // What the program works out once every option has been read, run by Parse() unless there is
    // an error already or --help or --version was given: a usage error, or empty.
    CommandLine& Finally(std::function<std::string()> finish);

    // Parses the arguments that follow the program's name: empty when they are good, else the
    // first usage error, one line ("unknown option '--frmat'", "option '--ut-dir' needs a value").
    // --help and --version anywhere before "--" win over every error.
    std::string Parse(const std::vector<std::string>& arguments);
    bool Help() const { return help_; }
    bool Version() const { return version_; }

    // The option list of --help: one entry an option, its names and value, then its help wrapped
    // to fit 79 columns from the 20th.
    std::string OptionList() const;

    // Every option in the order that --help lists them, -h/--help and --version last.
    std::vector<OptionDoc> OptionDocs() const;
    // Whether the program takes operands, their name and what they are.
    bool TakesOperands() const { return operands_ != nullptr; }
    const std::string& OperandName() const { return operandName_; }
    const Completion& OperandCompletion() const { return operandCompletion_; }
    // The help of "--", which ends the options of a program that takes operands.
    std::string EndOfOptionsHelp() const;

private:
    struct Option {
        OptionDoc doc;
        bool* set = nullptr;
        Take take;
    };
    Option* Find(const std::string& name);
    // Takes the option at arguments[i] (and its value, moving i past it); the error, if any.
    std::string TakeOption(const std::vector<std::string>& arguments, std::size_t& i);

    std::vector<Option> options_;
    std::vector<std::string>* operands_ = nullptr;
    std::string operandName_;
    Completion operandCompletion_;
    std::function<std::string()> finish_;
    bool help_ = false;
    bool version_ = false;
};

} // namespace lintara::cli
