#pragma once

#include "cli/common/command_line.h"
#include "cli/common/exit_status.h"
#include "install/game_lookup.h"
#include "install/listing/listing_store.h"
#include "install/stock_set.h"
#include "platform/new_file.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::cli {

// What every program does the same way, for the program of this name.
class Program {
public:
    explicit Program(std::string_view name) : name_(name) {}
    std::string_view Name() const { return name_; }

    // "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information." on `err`; returns 2.
    int UsageError(const std::string& message, std::ostream& err) const;
    // "PROGRAM: MESSAGE" on `err`, one line; returns 2.
    int Failed(const std::string& message, std::ostream& err) const;

    // Parses the arguments with the program's command line and does what ends a run before any
    // work: a usage error, --help (the text `help` gives) or --version. The exit status when the
    // run ends here; none when the program goes on.
    std::optional<int> Start(CommandLine& commandLine, const std::vector<std::string>& arguments,
                             const std::function<std::string()>& help, std::ostream& out, std::ostream& err) const;

    // The install directory that --ut-dir gives, or else the one found as the dialog finds it
    // (saved as the dialog saves it, when `save`), once it has passed the test that it is the
    // game's; its folders are looked at through `listings`. None, after the line that says why on
    // `err`, when there is none that can be used.
    std::optional<std::string> InstallDir(const std::optional<std::string>& utDir, ListingStore& listings, bool save,
                                          std::ostream& err) const;

    // The stock set that --stock-from gives (a clean installation's packages), or none after the
    // line that says why on `err`.
    std::optional<StockSet> StockFrom(const std::string& folder, ListingStore& listings, std::ostream& err) const;

    // The folder that --to names, to be written into (made when it is not there but the folder
    // that would hold it is: TargetFolder::OpenOrMake), or none after the line that says why on
    // `err`: one of the game's caches or a folder in one (a usage error: caches are never
    // written), no folder, or a link.
    std::optional<TargetFolder> OutputFolder(const std::string& path, const GameSearch& search,
                                             std::ostream& err) const;

    // Flushes the report; false, after saying so on `err`, when it could not be written.
    bool Flushed(std::ostream& out, std::ostream& err) const;

private:
    std::string name_;
};

} // namespace lintara::cli
