#include "tests/support/scoped_home.h"

#include <stdlib.h>

namespace lintara::fixtures {

#ifndef _WIN32
namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = ::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

ScopedHome::ScopedHome(const std::string& home)
    : previousHome_(Variable("HOME")), previousDataHome_(Variable("XDG_DATA_HOME")) {
    SetVariable("HOME", home);
    SetVariable("XDG_DATA_HOME", home + "/.local/share");
}

ScopedHome::~ScopedHome() {
    SetVariable("HOME", previousHome_);
    SetVariable("XDG_DATA_HOME", previousDataHome_);
}
#else
ScopedHome::ScopedHome(const std::string&) {}
ScopedHome::~ScopedHome() = default;
#endif

} // namespace lintara::fixtures
