#pragma once

#include <filesystem>

namespace lintara::fixtures {

// The folder of real packages beside the project, where the tests read them (it may be absent:
// the tests that need it then skip themselves). On Windows that is a copy of it that the test
// program makes for itself on first use and removes when it ends: the reader holds a package open
// alone while it reads it, so test programs running at once would lock each other out of a file
// of the one shared folder.
const std::filesystem::path& Corpus();

} // namespace lintara::fixtures
