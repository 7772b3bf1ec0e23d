#include "tests/support/program_run.h"

#include <functional>
#include <sstream>

namespace lintara::fixtures {

namespace {

RunResult Caught(const std::function<int(std::ostream& out, std::ostream& err)>& run) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = run(out, err);
    result.out = out.str();
    result.rawOut = result.out;
    result.err = err.str();
    return result;
}

} // namespace

RunResult RunInProcess(ProgramEntry program, const std::vector<std::string>& arguments) {
    return Caught([&](std::ostream& out, std::ostream& err) { return program(arguments, out, err, false); });
}

RunResult RunInProcess(QuietProgramEntry program, const std::vector<std::string>& arguments) {
    return Caught([&](std::ostream& out, std::ostream& err) { return program(arguments, out, err); });
}

} // namespace lintara::fixtures
