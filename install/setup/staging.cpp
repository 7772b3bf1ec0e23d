#include "install/setup/staging.h"

#include "analysis/crc32.h"
#include "analysis/package_input.h"
#include "analysis/package_reader.h"
#include "analysis/uz2_stream.h"
#include "install/setup/install_commit.h"
#include "install/setup/sha256.h"
#include "platform/code_page.h"
#include "platform/file_error.h"

#include <cstring>
#include <memory>
#include <optional>

namespace lintara {

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kHead = 4096; // a package's header, GUID and generations lie in it

// What the first bytes of a file tell.
void Sniff(std::string_view head, ContentFacts& facts) {
    facts.executable = head.starts_with("MZ") || head.starts_with("\x7F"
                                                                  "ELF");
    BytesInput input(head);
    ByteCursor cursor(input, kHead);
    const ReadOutcome outcome = ReadPackageHeader(cursor);
    facts.isPackage = outcome.IsPackage();
    if (!facts.isPackage) return;
    facts.version = outcome.header.FileVersion();
    facts.guid = GuidTextOf(outcome.header);
}

// One file read, and staged when a folder is given.
class Reading {
public:
    Reading(PlannedFile& file, EntryData& data) : file_(file), data_(data) {
        if (file.placement.inflate)
            uz2_.emplace([this](std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) {
                return data_.Read(buffer, size, got, whyNot);
            });
    }

    // Reads it all into the hash and, when staged is given, the file; false with *whyNot when
    // writing failed. A .uz2 that is broken is the file's content.problem.
    bool Run(NewFile* staged, std::string* whyNot) {
        const auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
        Sha256 hash;
        std::string head;
        std::uint64_t size = 0;
        for (;;) {
            std::size_t got = 0;
            std::string why;
            const bool read =
                uz2_ ? uz2_->Read(buffer.get(), kChunk, &got, &why) : data_.Read(buffer.get(), kChunk, &got, &why);
            if (!read) {
                file_.content.problem = why.empty() ? "cannot be read" : why;
                return true; // the download says why, or the .uz2 is broken: no write failed
            }
            if (got == 0) break;
            hash.Update(buffer.get(), got);
            crc_ = Crc32(crc_, buffer.get(), got);
            if (head.size() < kHead)
                head.append(reinterpret_cast<const char*>(buffer.get()), std::min(got, kHead - head.size()));
            size += got;
            if (staged && !staged->Write(buffer.get(), got, whyNot)) return false;
        }
        file_.content.size = size;
        file_.content.sha256 = Sha256::Text(hash.Finish());
        Sniff(head, file_.content);
        return true;
    }

    // The CRC-32 of what Run read.
    std::uint32_t Crc() const { return crc_; }

private:
    PlannedFile& file_;
    EntryData& data_;
    std::optional<uz2::Uz2Stream> uz2_;
    std::uint32_t crc_ = 0;
};

// Whether what was written reads back as what was read: its size and CRC-32. The record's SHA-256
// is taken once, of what was read; a CRC-32 catches a write gone wrong as well, ten times faster.
bool Checked(NewFile& staged, const ContentFacts& content, std::uint32_t crc, std::string* whyNot) {
    if (!staged.Finish(NewFile::Flush::No, whyNot)) return false;
    std::optional<ReadOnlyFile> back = staged.ReadBack(whyNot);
    if (!back) return false;
    try {
        if (ChecksumOf(*back) == Checksum{content.size, crc}) return true;
        if (whyNot) *whyNot = "what was written does not read back as it was written";
    } catch (const FileError& error) {
        if (whyNot) *whyNot = std::string("cannot read back what was written: ") + error.what();
    }
    return false;
}

} // namespace

bool ReadContent(Download& download, std::vector<PlannedFile>& files, InstallTree& tree, const std::string& run,
                 std::vector<std::string>* made, std::string* whyNot) {
    std::string failure;
    const bool read = download.ReadFiles([&](std::size_t item, EntryData& data) {
        PlannedFile& file = files[item];
        if (file.decision != PlannedFile::Decision::Install) return true;
        Reading reading(file, data);
        if (run.empty()) return reading.Run(nullptr, &failure);
        const TargetFolder* folder = tree.Folder(ParentOf(file.target), true, made, &failure);
        std::optional<NewFile> staged;
        if (folder) staged = folder->CreateStaged(Utf8ToFileName(StagedName(NameOf(file.target), run, item)), &failure);
        if (!staged || !reading.Run(&*staged, &failure)) {
            failure = tree.PathOf(file.target) + ": " + failure;
            return false;
        }
        if (!file.content.problem.empty()) return true; // the staged file goes, unkept
        if (!Checked(*staged, file.content, reading.Crc(), &failure)) {
            failure = tree.PathOf(file.target) + ": " + failure;
            return false;
        }
        staged->Keep();
        file.content.read = true;
        return true;
    });
    for (PlannedFile& file : files)
        if (run.empty() && file.decision == PlannedFile::Decision::Install && file.content.problem.empty() &&
            !file.content.sha256.empty())
            file.content.read = true;
    if (!failure.empty() && whyNot) *whyNot = failure;
    return read;
}

} // namespace lintara
