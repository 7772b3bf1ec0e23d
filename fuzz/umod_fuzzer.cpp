// The game's installer files and their Manifest.ini. The whole input is read as an installer file
// (.ut4mod); and up to its first zero byte as a Manifest.ini, whose ini lines are applied to the
// rest of the input as an ini file.
//
// Besides surviving the input, an installer file that reads must be what the format allows:
// entries before the directory, names of 1 to 1023 bytes without a zero byte, a CRC computed as
// the definition computes it bit by bit; written back by the tests' writer it reads the same. A
// manifest's facts must hold what the parse promises, and each of its ini edits, applied to the
// ini, must give an inverse that survives its text form and gives back the ini byte for byte,
// alone and when the edits are undone in the reverse order.
#include "fuzz/scratch.h"
#include "install/setup/ini_edit.h"
#include "install/sources/umod_file.h"
#include "install/setup/umod_manifest.h"
#include "tests/support/umod_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lintara::fuzz::Fail;

// Applies an inverse as the install record keeps it: written as text and read back.
std::optional<lintara::IniEditOutcome> Undo(const std::optional<std::string>& file, const lintara::IniEdit& inverse) {
    std::string whyNot;
    const std::optional<lintara::IniEdit> read = lintara::ParseIniEdit(lintara::IniEditText(inverse), &whyNot);
    if (!read || *read != inverse) Fail("an inverse does not survive its text form");
    return lintara::ApplyIniEdit(file, *read, &whyNot);
}

void CheckUmod(std::string_view bytes) {
    lintara::RandomAccessBytes input(bytes);
    std::string whyNot;
    const std::optional<lintara::UmodFile> umod = lintara::ReadUmodFile(input, &whyNot);
    if (!umod) {
        if (whyNot.empty()) Fail("a refused installer file without a reason");
        return;
    }
    if (umod->size != bytes.size() || umod->directoryOffset >= umod->size - lintara::kUmodTrailerSize ||
        umod->directoryEnd > umod->size - lintara::kUmodTrailerSize || umod->directoryEnd <= umod->directoryOffset)
        Fail("a directory outside the file");
    if (umod->entries.size() > lintara::kUmodMostEntries) Fail("more entries than the reader takes");
    std::vector<lintara::fixtures::UmodMember> members;
    for (const lintara::UmodEntry& entry : umod->entries) {
        if (entry.offset + entry.size > umod->directoryOffset) Fail("an entry past the directory's start");
        if (entry.storedName.empty() || entry.storedName.size() >= lintara::kUmodLongestName ||
            entry.storedName.find('\0') != std::string::npos)
            Fail("a name the format does not allow");
        if (entry.path.empty() || entry.path.find('\\') != std::string::npos) Fail("a path with a backslash");
        members.push_back({entry.storedName, std::string(bytes.substr(entry.offset, entry.size)), entry.flags});
    }
    const std::optional<lintara::UmodCrcCheck> crc = lintara::CheckUmodCrc(input, *umod, &whyNot);
    if (!crc) Fail("the CRC of bytes in memory was not computed");
    if (crc->stored != umod->storedCrc ||
        crc->computed != lintara::fixtures::BitwiseUmodCrc(bytes.substr(0, bytes.size() - lintara::kUmodTrailerSize)))
        Fail("the CRC differs from the definition's");

    // Written back in the writer's own layout, the file reads the same.
    const std::string written = lintara::fixtures::UmodBytes(members, umod->version);
    lintara::RandomAccessBytes again(written);
    const std::optional<lintara::UmodFile> reread = lintara::ReadUmodFile(again, &whyNot);
    if (!reread || reread->entries.size() != members.size()) Fail("a written installer file does not read back");
    for (std::size_t i = 0; i < members.size(); ++i) {
        const lintara::UmodEntry& entry = reread->entries[i];
        if (entry.storedName != members[i].name || entry.path != umod->entries[i].path ||
            entry.flags != members[i].flags || written.compare(entry.offset, entry.size, members[i].bytes) != 0)
            Fail("a written installer file reads otherwise");
    }
}

void CheckManifest(std::string_view text, const std::optional<std::string>& ini) {
    const lintara::Manifest manifest = lintara::ParseManifest(text);
    for (const lintara::ManifestFile& file : manifest.files) {
        if (file.src.empty() || file.src.find('\\') != std::string::npos) Fail("a Src= empty or with a backslash");
        if (file.wildcard != (file.src.find_first_of("*?") != std::string::npos)) Fail("a wildcard not told");
    }
    std::optional<std::string> edited = ini;
    std::vector<lintara::IniEdit> inverses;
    std::size_t applied = 0;
    for (const lintara::ManifestIniLine& line : manifest.iniLines) {
        if (!lintara::IsWritableIniEdit(line.edit, nullptr)) Fail("an ini line whose edit cannot be written");
        if (line.iniPath.empty() || line.line == 0) Fail("an ini line without its file or number");
        if (++applied > 16) break;
        std::string whyNot;
        // Alone: the inverse gives back the ini.
        const std::optional<lintara::IniEditOutcome> done = lintara::ApplyIniEdit(ini, line.edit, &whyNot);
        if (!done) Fail("a writable edit was refused");
        if (done->changed != done->inverse.has_value() || !done->left.empty())
            Fail("an edit's outcome is inconsistent");
        if (done->inverse) {
            const std::optional<lintara::IniEditOutcome> undone = Undo(done->bytes, *done->inverse);
            if (!undone || undone->bytes != ini || !undone->left.empty()) Fail("an inverse does not give back the ini");
        }
        // In a row with the others.
        const std::optional<lintara::IniEditOutcome> next = lintara::ApplyIniEdit(edited, line.edit, &whyNot);
        if (!next) Fail("a writable edit was refused");
        if (next->inverse) inverses.push_back(*next->inverse);
        edited = next->bytes;
    }
    for (auto it = inverses.rbegin(); it != inverses.rend(); ++it) {
        const std::optional<lintara::IniEditOutcome> undone = Undo(edited, *it);
        if (!undone || !undone->left.empty()) Fail("an inverse in a row left something");
        edited = undone->bytes;
    }
    if (edited != ini) Fail("the edits undone in the reverse order do not give back the ini");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckUmod(bytes);
    const lintara::fuzz::SplitInput split = lintara::fuzz::SplitAtZero(data, size);
    CheckManifest(split.first, split.split ? std::optional<std::string>(split.second) : std::nullopt);
    // A line of an install record read, written and read again, gives the same edit.
    std::string whyNot;
    const std::string_view line = split.second.substr(0, split.second.find('\n'));
    if (const std::optional<lintara::IniEdit> edit = lintara::ParseIniEdit(line, &whyNot)) {
        const std::optional<lintara::IniEdit> again = lintara::ParseIniEdit(lintara::IniEditText(*edit), &whyNot);
        if (!again || *again != *edit) Fail("a read edit does not survive its text form");
    }
    return 0;
}
