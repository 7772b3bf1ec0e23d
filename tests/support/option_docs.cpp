#include "tests/support/option_docs.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace lintara::fixtures {

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::set<std::string> CompletionOptions(const std::string& completionFile) {
    const std::string text = Contents(completionFile);
    const std::regex list(R"(compgen -W \$'(--[^']*)')");
    std::set<std::string> options;
    for (std::sregex_iterator at(text.begin(), text.end(), list), end; at != end; ++at) {
        std::string words = (*at)[1];
        for (std::size_t start = 0; start <= words.size();) {
            std::size_t stop = words.find("\\n", start);
            if (stop == std::string::npos) stop = words.size();
            options.insert(words.substr(start, stop - start));
            start = stop + 2;
        }
    }
    return options;
}

std::set<std::string> ManualPageOptions(const std::string& manualPage) {
    std::istringstream lines(Contents(manualPage));
    const std::regex name(R"((^|[ "])((\\-)+[a-z0-9]*(\\-[a-z0-9]+)*)(?=$|[ "]))");
    std::set<std::string> options;
    bool afterTp = false;
    for (std::string line; std::getline(lines, line);) {
        if (afterTp) {
            for (std::sregex_iterator at(line.begin(), line.end(), name), end; at != end; ++at)
                options.insert(std::regex_replace((*at)[2].str(), std::regex(R"(\\-)"), "-"));
        }
        afterTp = line == ".TP";
    }
    return options;
}

} // namespace lintara::fixtures
