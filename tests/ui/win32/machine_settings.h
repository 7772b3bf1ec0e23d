#pragma once

#include "tests/support/scoped_current_directory.h"
#include "tests/support/temp_tree.h"

#include <filesystem>
#include <optional>
#include <string>

namespace win32test {

// The places where the dialog looks for the install directory, in the real registry of the Wine
// prefix and the current directory, cleared for one test and put back as they were afterwards:
// UTPath of HKEY_CURRENT_USER\SOFTWARE\Korvel\Lintara, Folder of the game installer's key
// (HKEY_LOCAL_MACHINE, 32-bit view), and the current directory, a fresh folder for the
// settings file.
class MachineSettings {
public:
    MachineSettings();
    ~MachineSettings();
    MachineSettings(const MachineSettings&) = delete;
    MachineSettings& operator=(const MachineSettings&) = delete;

    // UTPath without its terminating zero byte; empty when absent.
    std::optional<std::string> UserValue() const;
    void SetUserValue(const std::string& text) const;
    void SetGameValue(const std::string& text) const;
    // The current directory, which holds the settings file.
    std::filesystem::path WorkDir() const { return work_; }

    // Makes the user key impossible to create (HKEY_CURRENT_USER\SOFTWARE\Korvel becomes a
    // volatile key, below which the registry creates no lasting one) and the settings file
    // impossible to write (a folder takes its name). False when Korvel's key exists already.
    bool BreakBothStores();

private:
    lintara::fixtures::TempTree tree_;
    std::filesystem::path work_ = tree_.AddFolder("work");
    lintara::fixtures::ScopedCurrentDirectory inWork_{work_};
    std::optional<std::string> previousUser_;
    std::optional<std::string> previousGame_;
    bool brokeUserKey_ = false;
};

} // namespace win32test
