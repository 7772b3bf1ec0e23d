/*
 * Helps audit tests build packages with a chosen GUID and place them and a UT2004.ini in the
 * fixture's tree. Audit then indexes the "ut" installation with its user folder through a fresh
 * ListingStore and runs AuditInstallation. It rewrites the findings' paths as the reports show
 * them. Of, Explained and Shown pick out findings and render them as text for assertions and
 * failure messages.
 */
#include "tests/support/audit_fixture.h"

#include "cli/common/finding_text.h"
#include "install/audit/install_index.h"

#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <stdexcept>

namespace lintara::audittest {

// The inserted block is 28 bytes: the GUID's first word, 12 zero bytes, a generation count of 1,
// and two zero words.
std::string Package(const std::vector<std::string>& imports, std::uint32_t guid) {
    std::string bytes = fixtures::PackageImporting(imports);
    // The GUID and one generation follow the 36 bytes of the header; the tables move past them.
    const std::string after = fixtures::EncodeUInt32(guid) + std::string(12, '\0') + fixtures::EncodeUInt32(1) +
                              fixtures::EncodeUInt32(0) + fixtures::EncodeUInt32(0);
    bytes.insert(kPackageHeaderSize, after);
    // The header words at bytes 16 and 32 are offsets that lie past the insertion point. Each is
    // read little-endian and raised by 28, so an offset of 64 becomes 92.
    for (const int field : {4, 8}) {
        std::uint32_t offset = 0;
        for (int b = 3; b >= 0; --b) offset = offset << 8 | static_cast<std::uint8_t>(bytes[4 * field + b]);
        bytes.replace(4 * field, 4, fixtures::EncodeUInt32(offset + static_cast<std::uint32_t>(after.size())));
    }
    return bytes;
}

std::string GuidText(std::uint32_t guid) {
    char text[33];
    // Eight upper-case hex digits followed by 24 zero digits make 32 characters plus the
    // terminator; guid 1 gives "00000001" and then 24 zeros.
    std::snprintf(text, sizeof text, "%08X%024d", guid, 0);
    return text;
}

void AuditFixture::Put(std::string_view relative, const std::vector<std::string>& imports, std::uint32_t guid) const {
    tree.AddFile(relative, Package(imports, guid));
}

void AuditFixture::Ini(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    tree.AddFile("ut/System/UT2004.ini", text);
}

AuditResult AuditFixture::Audit(const StockSet* stock, const std::optional<std::string>& redirect) const {
    ListingStore store;
    InstallIndex index(store, ut, UserFolder());
    IndexFailure failure;
    if (!index.Read({}, &failure)) throw std::runtime_error("cannot index ut: " + failure.folder + " " + failure.why);
    AuditOptions options;
    options.stock = stock;
    // The redirect folder is opened through the same store; a failed open throws instead of
    // auditing without it.
    if (redirect && !(options.redirect = store.Open(*redirect))) throw std::runtime_error("cannot list " + *redirect);
    AuditResult result = AuditInstallation(index, options);
    // The files as the reports show them.
    for (Finding& finding : result.findings) {
        for (std::string& file : finding.files) file = cli::ShownFile(file, ut);
        // An empty path means the fact is absent and is left empty.
        for (std::string* path : {&finding.neededBy, &finding.loaded, &finding.ini})
            if (!path->empty()) *path = cli::ShownFile(*path, ut);
    }
    return result;
}

std::vector<Finding> Of(const AuditResult& result, FindingKind kind) {
    std::vector<Finding> found;
    for (const Finding& finding : result.findings)
        if (finding.kind == kind) found.push_back(finding);
    return found;
}

std::string Explained(const Finding& finding) { return cli::Explanation(finding, ""); }

std::string Shown(const Finding& finding) {
    std::string text = std::string(FindingKindName(finding.kind)) + " " + std::string(SeverityName(finding.severity)) +
                       " " + finding.package + " [";
    // The files are joined with ", ", with no separator before the first.
    for (std::size_t i = 0; i < finding.files.size(); ++i) text += (i ? ", " : "") + finding.files[i];
    return text + "] " + std::string(FindingReasonName(finding.reason)) + ": " + Explained(finding);
}

std::string Shown(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) text += Shown(finding) + "\n";
    return text;
}

} // namespace lintara::audittest
