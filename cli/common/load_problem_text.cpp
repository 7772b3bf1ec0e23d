/*
 * Turns a LoadProblem into the one line the reports show, its wording chosen by the problem's
 * kind.
 */
#include "cli/common/load_problem_text.h"

namespace lintara::cli {

std::string LoadProblemText(const LoadProblem& problem) {
    switch (problem.kind) {
    case LoadProblem::Kind::NotRead: return problem.why;
    case LoadProblem::Kind::LaterGeneration:
        return "version " + std::to_string(problem.version) + " is of a later engine generation";
    case LoadProblem::Kind::OutOfMemory: return "out of memory while reading";
    }
    // Reached only for a kind outside the cases above; empty text.
    return {};
}

} // namespace lintara::cli
