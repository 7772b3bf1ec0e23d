#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lintara::testing {

// A text as libraryfolders.vdf quotes it: each backslash and quote escaped.
inline std::string VdfQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A libraryfolders.vdf as Steam writes it now: one numbered entry for each library, from "0",
// with its path and more.
inline std::string LibraryFoldersFile(const std::vector<std::string>& libraries) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n";
        text += "\t\t\"path\"\t\t" + VdfQuoted(libraries[i]) + "\n";
        text += "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4412006474958372410\"\n\t\t\"totalsize\"\t\t\"0\"\n";
        text += "\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t\"3405891584\"\n\t\t}\n\t}\n";
    }
    return text + "}\n";
}

// A libraryfolders.vdf as older Steam wrote it: the paths as values of numbered keys from "1".
inline std::string OldLibraryFoldersFile(const std::vector<std::string>& libraries) {
    std::string text = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1634567890\"\n"
                       "\t\"ContentStatsID\"\t\t\"-4412006474958372410\"\n";
    for (std::size_t i = 0; i < libraries.size(); ++i)
        text += "\t\"" + std::to_string(i + 1) + "\"\t\t" + VdfQuoted(libraries[i]) + "\n";
    return text + "}\n";
}

} // namespace lintara::testing
