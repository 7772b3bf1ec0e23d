#include "platform/new_file.h"

#include <atomic>

namespace lintara {

namespace {

constexpr int kNoStep = -1;
std::atomic<int> failingStep{kNoStep};

} // namespace

void NewFile::FailAt(std::optional<Step> step) { failingStep = step ? static_cast<int>(*step) : kNoStep; }

bool NewFile::FailsAt(Step step) { return failingStep.load() == static_cast<int>(step); }

} // namespace lintara
