#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::cli {

enum class OutputFormat { Text, Tsv, Json };

// The format that --format names: "text", "tsv" or "json"; none for any other name.
std::optional<OutputFormat> FormatNamed(std::string_view name);

// The name of the option that ARGUMENT gives: all of it, or what comes before its "=".
std::string OptionName(const std::string& argument);

// The value of the option at arguments[i]: what follows its "=", or else the next argument
// (and i moves past it); none when neither is there.
std::optional<std::string> TakeOptionValue(const std::vector<std::string>& arguments, std::size_t& i);

// What the command line asks for.
struct Options {
    std::optional<std::string> utDir; // --ut-dir, used unchanged
    bool missingOnly = false;
    bool customOnly = false; // --custom-only: only the packages that are not stock
    OutputFormat format = OutputFormat::Text;
    bool recursive = false;
    bool asGame = false; // --as-game: each package is looked up as the game looks it up
    bool info = false;   // --info: each package's own identity, not its dependencies
    bool ship = false;   // --ship: the files that must travel with each package
    std::optional<std::string> stockFrom; // --stock-from: a clean installation as the stock set
    bool help = false;
    bool version = false; // --version
    bool showUtDir = false; // --show-ut-dir
    std::vector<std::string> packages; // in the order given
};

// The options, or the reason they are wrong.
struct ParsedArguments {
    Options options;
    std::string error; // empty when the arguments are good
};

// Parses the arguments that follow the program name. "--opt VALUE" and "--opt=VALUE" are both
// accepted; "--" ends the options, so that a package path may begin with "-". --help (or -h)
// and --version anywhere win over every error, --help over --version. Without one of them or
// --show-ut-dir at least one package is needed.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string HelpText();

} // namespace lintara::cli
