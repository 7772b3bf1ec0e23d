#include "cli/common/check_issue_text.h"

#include "cli/common/load_problem_text.h"
#include "platform/code_page.h"

namespace lintara::cli {

std::string ErrorText(const CheckIssue& issue) {
    switch (issue.kind) {
    case CheckIssue::Kind::Package: return LoadProblemText(issue.problem);
    case CheckIssue::Kind::Dependency:
        return "cannot follow " + AnsiToUtf8(issue.dependency) + ": " + issue.file + ": " +
               LoadProblemText(issue.problem);
    case CheckIssue::Kind::Lookup: return issue.why;
    case CheckIssue::Kind::NoFile: return "no file matches";
    case CheckIssue::Kind::OutOfMemory: return "out of memory while checking";
    }
    return {};
}

std::string WarningText(const CheckIssue& issue) {
    if (issue.kind != CheckIssue::Kind::Dependency) return ErrorText(issue);
    return AnsiToUtf8(issue.dependency) + " (" + issue.file + "): " + LoadProblemText(issue.problem);
}

std::string ModifiedStockText(const std::string& file, const std::string& guid, const std::string& stockGuid) {
    return "modified stock package: " + file + " has the GUID " + guid + ", not the stock " + stockGuid +
           "; players who have it cannot join servers that have the stock one";
}

} // namespace lintara::cli
