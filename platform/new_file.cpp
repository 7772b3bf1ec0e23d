/*
 * Keeps a process-wide atomic setting of the step at which NewFile is to fail, set by FailAt and
 * read by FailsAt, with -1 meaning none.
 */
#include "platform/new_file.h"

#include <atomic>

namespace lintara {

namespace {

constexpr int kNoStep = -1;
std::atomic<int> failingStep{kNoStep};

} // namespace

std::string TargetFolder::NoFolderToMakeItIn(const std::string& holder) {
    return "it does not exist, nor does " + holder + ": only the last folder of a path is made";
}

void NewFile::FailAt(std::optional<Step> step) { failingStep = step ? static_cast<int>(*step) : kNoStep; }

bool NewFile::FailsAt(Step step) { return failingStep.load() == static_cast<int>(step); }

} // namespace lintara
