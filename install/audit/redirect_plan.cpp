#include "install/audit/redirect_plan.h"

#include "install/audit/audit.h"
#include "install/game_lookup.h"
#include "platform/code_page.h"

#include <algorithm>

namespace lintara {

namespace {

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// In the order of the audit's redirect findings: by package, then by the server's file and the
// redirect's.
bool Before(const RedirectEntry* a, const RedirectEntry* b) {
    if (PackageBefore(a->package, b->package)) return true;
    if (PackageBefore(b->package, a->package)) return false;
    return std::vector<std::string>{a->source, a->there} < std::vector<std::string>{b->source, b->there};
}

// The package that a redirect's file holds, as its name gives it.
std::string PackageOfFile(const std::string& path) { return std::string(PackageNameOf(FileNameToUtf8(NameOf(path)))); }

} // namespace

RedirectPlan PlanRedirect(const RedirectContents& contents) {
    std::vector<const RedirectEntry*> entries;
    for (const RedirectEntry& entry : contents.entries)
        if (entry.state != RedirectEntry::State::Good) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), Before);
    RedirectPlan plan;
    for (const RedirectEntry* one : entries) {
        const RedirectEntry& entry = *one;
        RedirectWrite write;
        write.source = entry.source;
        write.name = Utf8ToFileName(entry.clientName + ".uz2");
        write.why = entry.state;
        write.neededBy = entry.neededBy;
        write.inServerPackages = entry.inServerPackages;
        write.sourceProblem = entry.sourceProblem;
        if (!entry.there.empty()) {
            // The redirect's file that is there: replaced when it has the very name, else named.
            if (entry.state != RedirectEntry::State::OtherCase && NameOf(entry.there) == write.name)
                write.replaces = true;
            else
                write.other = entry.there;
        }
        plan.writes.push_back(std::move(write));
    }
    plan.unneeded = contents.unneeded;
    std::stable_sort(plan.unneeded.begin(), plan.unneeded.end(), [](const std::string& a, const std::string& b) {
        const std::string packageA = PackageOfFile(a), packageB = PackageOfFile(b);
        if (PackageBefore(packageA, packageB)) return true;
        if (PackageBefore(packageB, packageA)) return false;
        return a < b;
    });
    return plan;
}

} // namespace lintara
