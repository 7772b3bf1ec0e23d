#pragma once

#include <optional>
#include <string>

namespace lintara::fixtures {

// While it lives, an environment variable has this value, or is unset for a null value; then it
// has the value it had before, or is unset again. (On Windows an empty value unsets it too.)
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// While it lives, the user's home is `home`: HOME points there and XDG_DATA_HOME at its
// .local/share, so that the game's user folder (~/.ut2004) and every default place where the
// game is looked for lie in the test's tree, whatever the machine that runs the test holds.
// (Windows reads neither: there those places come from the registry.)
class ScopedHome {
public:
    explicit ScopedHome(const std::string& home)
        : home_("HOME", home), dataHome_("XDG_DATA_HOME", home + "/.local/share") {}

private:
    ScopedEnvironment home_;
    ScopedEnvironment dataHome_;
};

} // namespace lintara::fixtures
