#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {

// One program's command line, its options declared once, each with its names, the name of its
// value and its help: parsing, the option list of --help and the names that the bash completion
// and the manual page must offer (which a test holds to them) all come from the declarations.
//
// Every program has -h/--help and --version. "--opt VALUE" and "--opt=VALUE" are both accepted,
// VALUE used as given (empty, or beginning with "-", too); an option given twice takes its last
// value. "--" ends the options, so that an operand may begin with "-"; "-" alone is an operand.
class CommandLine {
public:
    // Takes an option's value: empty when it is good, else why not ("unknown format 'xml' (use
    // text, tsv or json)").
    using Take = std::function<std::string(const std::string& value)>;

    // An option without a value; `names` are its spellings, "--recursive" or "-d, --decompress".
    CommandLine& Flag(const std::string& names, bool* set, const std::string& help);
    // An option without a value whose spellings say different things ("-1, -2, -3"): `take` gets
    // the spelling given.
    CommandLine& Flag(const std::string& names, Take take, const std::string& help);
    // An option with a value named `value` in the help ("DIR").
    CommandLine& Value(const std::string& names, const std::string& value, Take take, const std::string& help);
    CommandLine& Value(const std::string& names, const std::string& value, std::optional<std::string>* set,
                       const std::string& help);
    // The arguments that are no options, in order, each named `name` in the help ("PACKAGE").
    // Without it a program takes none.
    CommandLine& Operands(std::vector<std::string>* operands, const std::string& name);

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
    // Every spelling of every option, in the order declared ("-h", "--help", ...).
    std::vector<std::string> OptionNames() const;

private:
    struct Option {
        std::vector<std::string> names;
        std::string value; // empty for a flag
        std::string help;
        bool* set = nullptr;
        Take take;
    };
    const Option* Find(const std::string& name) const;
    // Takes the option at arguments[i] (and its value, moving i past it); the error, if any.
    std::string TakeOption(const std::vector<std::string>& arguments, std::size_t& i);

    std::vector<Option> options_;
    std::vector<std::string>* operands_ = nullptr;
    std::string operandName_;
    std::function<std::string()> finish_;
    bool help_ = false;
    bool version_ = false;
};

} // namespace lintara::cli
