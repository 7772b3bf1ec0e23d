#pragma once

#include <optional>
#include <string>

namespace lintara::fixtures {

// While it lives, the user's home is `home`: HOME points there and XDG_DATA_HOME at its
// .local/share, so that the game's user folder (~/.ut2004) and every default place where the
// game is looked for lie in the test's tree, whatever the machine that runs the test holds.
// Nothing on Windows, where those places come from the registry.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> previousHome_;
    std::optional<std::string> previousDataHome_;
};

} // namespace lintara::fixtures
