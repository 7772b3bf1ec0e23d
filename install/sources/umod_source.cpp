/*
 * Serves an installer file's entries to a walk. The directory is read once from the input and
 * kept. Each entry then goes to the visitor with a RangeData, which reads its bytes straight from
 * the input at the entry's offset. Bytes read through every RangeData add to read_, which
 * BytesRead reports and Walk resets. ManifestBytes and CheckCrc use the kept directory, so they
 * give nothing until a walk has read it.
 */
#include "install/sources/umod_source.h"

#include "platform/file_error.h"

#include <algorithm>

namespace lintara {

namespace {

// One entry's bytes, read forward from its offset.
class RangeData final : public EntryData {
public:
    // read_ is the source's own counter, held by reference; each RangeData is made for one visit
    // call.
    RangeData(RandomAccessInput& input, const UmodEntry& entry, std::uint64_t& read)
        : input_(input), at_(entry.offset), left_(entry.size), read_(read) {}

    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) override {
        *got = 0;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
        // No bytes left is the end of the entry: success with *got at 0.
        if (want == 0) return true;
        try {
            *got = input_.ReadAt(at_, buffer, want);
        } catch (const FileError& error) {
            if (whyNot) *whyNot = error.what();
            return false;
        }
        // Zero bytes while the entry still has some means the input is shorter than the directory
        // says. That is a failure, not an end.
        if (*got == 0) {
            if (whyNot) *whyNot = "the file ends inside the entry's bytes";
            return false;
        }
        at_ += *got;
        left_ -= *got;
        read_ += *got;
        return true;
    }

private:
    RandomAccessInput& input_;
    std::uint64_t at_;
    std::uint64_t left_;
    std::uint64_t& read_;
};

bool IsManifestIni(const std::string& path) {
    static constexpr std::string_view kName = "system/manifest.ini";
    // Only the capitals A to Z in path are folded, so "System/Manifest.INI" matches.
    return path.size() == kName.size() && std::equal(path.begin(), path.end(), kName.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

} // namespace

UmodSource::UmodSource(std::unique_ptr<RandomAccessInput> input) : input_(std::move(input)) {}

bool UmodSource::Walk(const Visit& visit, std::string* whyNot) {
    // Counts only this walk's bytes.
    read_ = 0;
    try {
        // Only a directory that was read is kept. After a failure file_ stays empty and the next
        // walk reads again.
        if (!file_) file_ = ReadUmodFile(*input_, whyNot);
    } catch (const FileError& error) {
        if (whyNot) *whyNot = error.what();
    }
    if (!file_) return false;
    for (const UmodEntry& entry : file_->entries) {
        // Every entry is handed on as a plain file that is not encrypted, with the directory's
        // size.
        SourceEntry source{SourceEntry::Kind::File, entry.path, {}, entry.size, false};
        source.installerOwn = entry.IsInstallerOwn();
        RangeData data(*input_, entry, read_);
        // A visitor that stops the walk still makes it a success.
        if (!visit(source, &data)) return true;
    }
    return true;
}

std::optional<std::string> UmodSource::ManifestBytes(std::uint64_t limit) {
    if (!file_) return std::nullopt;
    // When names repeat, the first entry in directory order is taken.
    const auto entry = std::find_if(file_->entries.begin(), file_->entries.end(),
                                    [](const UmodEntry& e) { return IsManifestIni(e.path); });
    if (entry == file_->entries.end() || entry->size > limit) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(entry->size), '\0');
    try {
        // The string shrinks to what was read, so an input that ends early gives fewer bytes than
        // the entry's size.
        bytes.resize(input_->ReadAt(entry->offset, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const FileError&) {
        return std::nullopt; // the walk that reads its bytes says why
    }
    return bytes;
}

std::optional<UmodCrcCheck> UmodSource::CheckCrc(std::string* whyNot) {
    if (!file_) return std::nullopt;
    try {
        return CheckUmodCrc(*input_, *file_, whyNot);
    } catch (const FileError& error) {
        if (whyNot) *whyNot = error.what();
        return std::nullopt;
    }
}

} // namespace lintara
