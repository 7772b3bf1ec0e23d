#include "tests/support/scoped_environment.h"

#include <stdlib.h>

namespace lintara::fixtures {

namespace {

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value ? value : ""); // an empty value removes the variable
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) previous_ = old;
    SetVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetVariable(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }

} // namespace lintara::fixtures
