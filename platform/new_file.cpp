#include "platform/new_file.h"

#include <atomic>

namespace lintara {

namespace {

constexpr int kNoStep = -1;
std::atomic<int> failingStep{kNoStep};
std::atomic<int> passesLeft{0};
std::atomic<int> failuresLeft{-1};

} // namespace

std::string TargetFolder::NoFolderToMakeItIn(const std::string& holder) {
    return "it does not exist, nor does " + holder + ": only the last folder of a path is made";
}

void NewFile::FailAt(std::optional<Step> step, int after, int times) {
    failingStep = kNoStep;
    passesLeft = after;
    failuresLeft = times;
    failingStep = step ? static_cast<int>(*step) : kNoStep;
}

bool NewFile::FailsAt(Step step) {
    if (failingStep.load() != static_cast<int>(step)) return false;
    if (passesLeft.load() > 0) {
        --passesLeft;
        return false;
    }
    if (failuresLeft.load() == 0) return false;
    if (failuresLeft.load() > 0) --failuresLeft;
    return true;
}

} // namespace lintara
