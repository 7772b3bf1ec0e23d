#include "cli/common/install_dir.h"

#include "cli/common/display_text.h"
#include "cli/common/exit_status.h"
#include "install/install_dir.h"
#include "install/listing/listing_store.h"
#include "platform/game_places.h"
#include "settings/dialog_services.h"
#include "settings/load_install_dir.h"

namespace lintara::cli {

namespace {

// The dialog's services for a checker, which has nobody to ask: the folder prompt is cancelled
// at once, so neither of the dialog's messages can come up.
class NoDialog : public DialogServices {
public:
    FolderChoice PromptForFolder(const std::string&) override { return {FolderChoice::Result::Cancelled, {}}; }
    void ShowMessage(const std::string&, const std::string&) override {}
};

struct FoundInstallDir {
    std::string dir;
    InstallDirSource source = InstallDirSource::None; // None: it came from --ut-dir
};

std::optional<FoundInstallDir> FindInstallDir(const std::optional<std::string>& utDir) {
    if (utDir) return FoundInstallDir{*utDir};
    FoundInstallDir found;
    NoDialog dialog;
    found.source = LoadInstallDirOnThisMachine(found.dir, dialog, false);
    if (found.source == InstallDirSource::None) return std::nullopt;
    return found;
}

// "from --ut-dir", "from the user key (UTPath in FILE)", "from the default location".
std::string SourceText(const FoundInstallDir& found) {
    if (found.source == InstallDirSource::None) return "from --ut-dir";
    std::string text = "from the " + InstallDirSourceName(found.source);
    if (found.source != InstallDirSource::DefaultLocation) {
        const std::string location = InstallDirSourceLocation(found.source);
        if (!location.empty()) text += " (" + EscapeForLine(location) + ")";
    }
    return text;
}

// Why the directory cannot be checked against; empty when it can.
std::string Problem(const FoundInstallDir& found, ListingStore& listings) {
    using Kind = InstallDirState::Kind;
    const InstallDirState state = CheckInstallDir(listings, found.dir, GameUserFolder());
    const std::string named = "the install directory " + EscapeForLine(found.dir) + " " + SourceText(found);
    switch (state.kind) {
    case Kind::Game: return {};
    case Kind::EmptyPath: return "the install directory " + SourceText(found) + " is an empty path";
    case Kind::NoGameFolder: {
        std::string folders;
        for (const char* folder : kContentFolders) folders += (folders.empty() ? "" : ", ") + std::string(folder);
        return named + " holds none of " + folders + ": is it the game's folder?";
    }
    case Kind::EmptyFolder: return named + " is an empty folder";
    case Kind::Absent: return named + " does not exist";
    case Kind::NotAFolder: return named + " is not a folder";
    case Kind::Unreadable: return named + " cannot be read: " + EscapeForLine(state.reason);
    }
    return {};
}

} // namespace

std::optional<std::string> ResolveInstallDir(const std::optional<std::string>& utDir, ListingStore& listings,
                                             NoInstallDir* whyNot, bool save) {
    const auto found = FindInstallDir(utDir);
    if (!found) {
        if (whyNot) *whyNot = {true, kNoInstallDir};
        return std::nullopt;
    }
    if (std::string problem = Problem(*found, listings); !problem.empty()) {
        if (whyNot) *whyNot = {false, std::move(problem)};
        return std::nullopt;
    }
    if (save && (found->source == InstallDirSource::GameKey || found->source == InstallDirSource::DefaultLocation)) {
        NoDialog dialog;
        SaveInstallDirOnThisMachine(found->dir, dialog); // a failure is not reported, as in the dialog
    }
    return found->dir;
}

ExitStatus ShowInstallDir(const std::optional<std::string>& utDir, std::ostream& out, std::ostream& err) {
    const auto found = FindInstallDir(utDir);
    if (!found) {
        err << "lintara-check: " << kNoInstallDir << "\n"
            << "None of the sources gave one: the " << InstallDirSourceName(InstallDirSource::UserKey) << " ("
            << InstallDirSourceLocation(InstallDirSource::UserKey) << "), the settings file ("
            << InstallDirSourceLocation(InstallDirSource::SettingsFile) << "), the "
            << InstallDirSourceName(InstallDirSource::GameKey) << " (" << InstallDirSourceLocation(InstallDirSource::GameKey)
            << "), the default location (" << InstallDirSourceLocation(InstallDirSource::DefaultLocation) << ").\n"
            << "To set one for every later run, "
            << SettingsStore::ForThisUser().HowToSetUserValue(kUserKeyPath, kUserValueName, "DIR")
            << ", or choose the folder once in the dialog, lintara.\n";
        return kExitCannotRun;
    }
    ListingStore listings;
    if (const std::string problem = Problem(*found, listings); !problem.empty()) {
        err << "lintara-check: " << problem << "\n";
        return kExitCannotRun;
    }
    out << EscapeForLine(found->dir) << "\n" << SourceText(*found) << "\n";
    return kExitOk;
}

} // namespace lintara::cli
