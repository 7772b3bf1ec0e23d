#pragma once

#include "cli/options.h"
#include "install/audit.h"

#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {

// What lintara-audit's command line asks for.
struct AuditCommand {
    std::optional<std::string> utDir;     // --ut-dir, used unchanged
    std::optional<std::string> stockFrom; // --stock-from: a clean installation gives the stock set
    std::optional<std::string> redirect;  // --redirect: the folder the redirect serves
    OutputFormat format = OutputFormat::Text;
    std::vector<FindingKind> only; // --only, each kind once; empty: every kind
    bool help = false;
    bool version = false;

    bool Shows(FindingKind kind) const;
};

struct ParsedAuditArguments {
    AuditCommand command;
    std::string error; // empty when the arguments are good
};

// Parses the arguments that follow the program name. "--opt VALUE" and "--opt=VALUE" are both
// accepted; --help (or -h) and --version anywhere win over every error, --help over --version.
// The audit takes no other argument; --only redirect needs --redirect.
ParsedAuditArguments ParseAuditArguments(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string AuditHelpText();

} // namespace lintara::cli
