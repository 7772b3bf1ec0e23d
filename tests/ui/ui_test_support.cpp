/*
 * Implements the sandbox's settings helpers and the lookups used by the UI tests. Keys are written
 * with the program's own SettingsStore, given a user root that is a sandbox folder, and read back
 * through the store for this user, which the sandbox's environment points at the same tree.
 */
#include "tests/ui/ui_test_support.h"

#include "platform/settings_store.h"
#include "settings/install_dir_settings.h"

#include <QDir>
#include <QTreeWidget>

#include <stdexcept>

namespace uitest {

namespace {

// A store whose user root is `folder`, for writing a key file there.
lintara::SettingsKey CreateKey(const std::filesystem::path& folder, const char* keyPath) {
    // The machine root is left empty, so only the user root at folder is used.
    lintara::SettingsStore store(lintara::StoreRoots{folder.string(), {}});
    auto key = store.CreateUserKey(keyPath);
    // Throws so that a test fails while it is being set up, not later in a confusing way.
    if (!key) throw std::runtime_error("cannot create the key " + std::string(keyPath));
    return std::move(*key);
}

} // namespace

void Sandbox::SetUserInstallDir(const std::string& dir) const {
    // Writes under the sandbox's config folder, the one XDG_CONFIG_HOME names while the sandbox
    // lives.
    if (!CreateKey(UserRoot(), lintara::kUserKeyPath).SetStringValue(lintara::kUserValueName, dir))
        throw std::runtime_error("cannot set UTPath");
}

std::optional<std::string> Sandbox::UserInstallDir() const {
    const auto key = lintara::SettingsStore::ForThisUser().OpenKey(lintara::SettingsStore::Root::User,
                                                                   lintara::kUserKeyPath);
    if (!key) return std::nullopt;
    auto value = key->QueryValue(lintara::kUserValueName, lintara::kStoreValueCapacity);
    // Drops one trailing NUL, so a stored "dir\0" compares equal to "dir".
    if (value && !value->empty() && value->back() == '\0') value->pop_back();
    return value;
}

void Sandbox::SetGameInstallDir(const std::string& dir) const {
    // The machine folder is written as if it were a user root; XDG_CONFIG_DIRS names the same
    // folder.
    if (!CreateKey(tree_ / "machine", lintara::kGameKeyPath).SetStringValue(lintara::kGameValueName, dir))
        throw std::runtime_error("cannot set Folder");
}

void Sandbox::BreakUserRoot() {
    const auto blocker = tree_.AddFile("blocker", "not a folder");
    // No folder can be created below a file, so every write under this root fails; the override
    // lasts as long as the sandbox.
    brokenUserRoot_.emplace("XDG_CONFIG_HOME", (blocker / "config").string());
}

std::filesystem::path MakeInstall(const lintara::fixtures::TempTree& tree, std::string_view relative,
                                  std::initializer_list<std::string_view> files) {
    const std::filesystem::path root = tree.AddInstall(relative);
    for (std::string_view file : files) tree.AddFile(std::string(relative) + "/" + std::string(file));
    return root;
}

QString DisplayPath(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

QStringList Rows(QWidget* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("resultList"));
    QStringList rows;
    // A dialog without a result list gives no rows.
    if (!list) return rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
    return rows;
}

} // namespace uitest
