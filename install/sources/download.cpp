/*
 * Reads every source given to a run in two passes and keeps what it finds in vectors indexed
 * alike: sources_, opened_ (one Opened per source, pushed together) and items_. Survey must run
 * first. It walks each source, records its entries, and spools each nested archive or installer
 * file into a scratch file; that file becomes a new source at the end of sources_, so the same
 * loop reaches it later. ReadFiles then walks the sources again and checks that each one yields
 * the entries the survey saw, in the same order. It hands each file's bytes through Counted, which
 * charges every byte to the limits and records failures in failures_.
 */
#include "install/sources/download.h"

#include "install/sources/archive_source.h"
#include "install/sources/folder_source.h"
#include "install/sources/random_access_input.h"
#include "install/sources/umod_source.h"
#include "platform/file_name.h"
#include "platform/file_system.h"
#include "platform/scratch_file.h"

#include <new>

namespace lintara {

namespace {

// Size of the heap buffer that Spool and Counted::Drain copy through: 262144 bytes.
constexpr std::size_t kChunk = 256 * 1024;

// The name after the last slash or backslash, so "mods\Pack.zip" gives "Pack.zip". A path that
// ends in a separator, such as "mods/", leaves nothing after it and is returned whole.
std::string LastPart(const std::string& path) {
    const std::size_t start = path.find_last_of("/\\");
    std::string name = start == std::string::npos ? path : path.substr(start + 1);
    return name.empty() ? path : name;
}

} // namespace

// A source's reader, with what it was spooled to and what it has given in the reading at hand.
struct Download::Opened {
    // Set only for a source found inside another; ReaderOf then reads this scratch file instead of
    // a path on disk.
    std::unique_ptr<ScratchFile> spool;
    std::unique_ptr<Source> reader;
    // The survey appends a source's entries to items_ in one unbroken run, because the sources
    // found inside it are surveyed only after it. firstItem and itemCount let ReadFiles match them
    // by position.
    std::size_t firstItem = 0;
    std::size_t itemCount = 0;
    // Bytes handed out of this source in the current walk, reset by SurveySource and ReadFiles;
    // the ratio check compares it with the reader's BytesRead.
    std::uint64_t given = 0;
};

// An entry's bytes, counted against the limits as they are read.
class Download::Counted final : public EntryData {
public:
    // Holds references to the Download and to the wrapped data, so it must not outlive either;
    // both callers make it on the stack for a single entry.
    Counted(Download& download, std::size_t source, std::size_t item, EntryData& data)
        : download_(download), source_(source), item_(item), data_(data) {}

    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) override {
        *got = 0;
        // Once it has failed, it never calls the wrapped data again and reports zero bytes, so a
        // failure is recorded only once even if Drain or the caller keeps reading.
        if (failed_) return false;
        if (!data_.Read(buffer, size, got, whyNot)) {
            failed_ = true;
            download_.Fail(DownloadFailure::Kind::CannotRead, source_, item_, whyNot ? *whyNot : "");
            return false;
        }
        // Each read adds to three counters: this entry, the whole reading (total_) and the
        // source's given count.
        entry_ += *got;
        download_.total_ += *got;
        Opened& opened = *download_.opened_[source_];
        opened.given += *got;
        const SourceLimits& limits = download_.limits_;
        // The checks run in this order, so an entry over its own limit is reported as
        // EntryTooLarge even when the total is also over. The ratio test applies only to archive
        // sources, and only once given passes ratioFloor. With ratio 100, 200 MiB given from an
        // archive whose reader has read 1 MiB gives 2 MiB, which exceeds 1 MiB: a Bomb.
        std::optional<DownloadFailure::Kind> over;
        if (entry_ > limits.entryBytes)
            over = DownloadFailure::Kind::EntryTooLarge;
        else if (download_.total_ > limits.totalBytes)
            over = DownloadFailure::Kind::TotalTooLarge;
        else if (download_.sources_[source_].kind == SourceKind::Archive && opened.given > limits.ratioFloor &&
                 opened.given / limits.ratio > opened.reader->BytesRead())
            over = DownloadFailure::Kind::Bomb;
        if (over) {
            failed_ = true;
            download_.Fail(*over, source_, item_, {});
            if (whyNot) *whyNot = "over the limits";
            return false;
        }
        return true;
    }

    // Reads what is left, to its end; false when that fails.
    bool Drain() {
        const auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
        std::string why;
        // got starts at 1 only so the loop is entered; a read that returns zero bytes marks the
        // end. A failed read has already been recorded by Read, so the string goes unused.
        for (std::size_t got = 1; got > 0;)
            if (!Read(buffer.get(), kChunk, &got, &why)) return false;
        return true;
    }

    bool Failed() const { return failed_; }

private:
    Download& download_;
    std::size_t source_;
    std::size_t item_;
    EntryData& data_;
    std::uint64_t entry_ = 0;
    bool failed_ = false;
};

Download::Download(SourceLimits limits) : limits_(limits) {}

Download::~Download() = default;

// Only records the path; nothing is opened until the survey reaches it through ReaderOf.
void Download::Add(const std::string& path) {
    DownloadSource source;
    source.given = path;
    source.name = LastPart(path);
    // A folder gets kind File and its whole name as stem, so ReaderOf tells it apart by the folder
    // flag rather than by kind.
    source.folder = KindOfPath(path).kind == PathKind::Kind::Folder;
    source.kind = source.folder ? SourceKind::File : KindOfSource(source.name);
    source.stem = source.folder ? source.name : StemOfSource(source.name);
    sources_.push_back(std::move(source));
    // opened_ grows together with sources_ here and in Spool, so opened_[i] belongs to
    // sources_[i].
    opened_.push_back(std::make_unique<Opened>());
}

void Download::Fail(DownloadFailure::Kind kind, std::size_t source, std::optional<std::size_t> item,
                    std::string detail) {
    failures_.push_back({kind, source, item, std::move(detail)});
}

std::vector<std::string> Download::Chain(std::size_t source) const {
    std::vector<std::string> chain;
    // Follows parent links up to a source given to the run, inserting each name at the front. A
    // nested source has no given path, so its name stands in.
    for (std::optional<std::size_t> at = source; at; at = sources_[*at].parent)
        chain.insert(chain.begin(), sources_[*at].given.empty() ? sources_[*at].name : sources_[*at].given);
    return chain;
}

Source* Download::ReaderOf(std::size_t index) {
    Opened& opened = *opened_[index];
    // The reader is made once and reused, so ReadFiles walks the same reader object that the
    // survey walked.
    if (opened.reader) return opened.reader.get();
    const DownloadSource& source = sources_[index];
    std::unique_ptr<RandomAccessInput> input;
    // A spooled source has no path on disk, so only a given source is checked. A missing or
    // unreadable path becomes CannotOpen before any reader is made.
    if (!opened.spool) {
        const PathKind kind = KindOfPath(source.given);
        if (kind.kind == PathKind::Kind::Absent || kind.kind == PathKind::Kind::Unreadable) {
            Fail(DownloadFailure::Kind::CannotOpen, index, std::nullopt,
                 kind.kind == PathKind::Kind::Absent ? "no such file or folder" : kind.reason);
            return nullptr;
        }
    }
    if (opened.spool) {
        input = std::make_unique<RandomAccessSpool>(*opened.spool);
    } else if (source.folder) {
        opened.reader = std::make_unique<FolderSource>(source.given);
        return opened.reader.get();
    } else if (source.kind == SourceKind::File) {
        opened.reader = std::make_unique<FileSource>(source.given, source.name);
        return opened.reader.get();
    } else {
        std::string why;
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(source.given, &why);
        if (!file) {
            Fail(DownloadFailure::Kind::CannotOpen, index, std::nullopt, why);
            return nullptr;
        }
        input = std::make_unique<RandomAccessFile>(std::move(*file));
    }
    // The Installer kind gets UmodSource; every other kind that reaches here, given or spooled,
    // goes to ArchiveSource.
    if (source.kind == SourceKind::Installer) {
        opened.reader = std::make_unique<UmodSource>(std::move(input));
        return opened.reader.get();
    }
    opened.reader = std::make_unique<ArchiveSource>(std::move(input));
    return opened.reader.get();
}

bool Download::Spool(std::size_t item, EntryData& data) {
    const std::size_t parent = items_[item].source;
    std::string why;
    std::optional<ScratchFile> spool = ScratchFile::Create(&why);
    if (!spool) {
        Fail(DownloadFailure::Kind::CannotRead, parent, item, why);
        return false;
    }
    Counted counted(*this, parent, item, data);
    const auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
    for (std::size_t got = 1; got > 0;) {
        // The copy goes through Counted, so spooled bytes count against the entry, total and ratio
        // limits during the survey. When this returns false, Counted has already recorded the
        // failure.
        if (!counted.Read(buffer.get(), kChunk, &got, &why)) return false;
        if (!spool->Write(buffer.get(), got, &why)) {
            Fail(DownloadFailure::Kind::CannotRead, parent, item, why);
            return false;
        }
    }
    DownloadSource source;
    source.name = items_[item].path.parts.empty() ? LastPart(items_[item].entry.path) : items_[item].path.parts.back();
    source.kind = KindOfSource(source.name);
    source.stem = StemOfSource(source.name);
    source.parent = parent;
    source.fromItem = item;
    // depth is one more than the holder's; SurveySource compares it with limits_.depth before
    // spooling any entry of this new source.
    source.depth = sources_[parent].depth + 1;
    // The new source will sit at sources_.size(), so the item gets that index before the push.
    // ReadFiles then skips this item, because its bytes are read through the new source.
    items_[item].opened = sources_.size();
    sources_.push_back(std::move(source));
    opened_.push_back(std::make_unique<Opened>());
    opened_.back()->spool = std::make_unique<ScratchFile>(std::move(*spool));
    return true;
}

void Download::SurveySource(std::size_t index) {
    Source* reader = ReaderOf(index);
    if (!reader) return;
    Opened& opened = *opened_[index];
    // Items appended from here until the walk ends belong to this source.
    opened.firstItem = items_.size();
    opened.given = 0;
    bool stopped = false;
    std::string why;
    const bool walked = reader->Walk(
        [&](const SourceEntry& entry, EntryData* data) {
            // The check runs before the push, so items_ never holds more than limits_.entries
            // items. Setting stopped marks the failure as already recorded, so the check after the
            // walk adds no CannotRead.
            if (items_.size() >= limits_.entries) {
                Fail(DownloadFailure::Kind::TooManyEntries, index, std::nullopt, {});
                return !(stopped = true);
            }
            const std::size_t item = items_.size();
            items_.push_back({index, entry, ParseEntryPath(entry.path), std::nullopt, false});
            // An encrypted entry is still listed and recorded as a failure, but the walk goes on;
            // that failure stops Survey before the next source.
            if (entry.encrypted) {
                Fail(DownloadFailure::Kind::Encrypted, index, item, {});
                return true;
            }
            const DownloadItem& added = items_.back();
            // Only entries that have bytes, a safe path and a name KindOfSource does not take for
            // a plain file are opened. Safe() is tested first, which ensures parts is not empty
            // before back() is read.
            if (!data || !added.path.Safe() || KindOfSource(added.path.parts.back()) == SourceKind::File) return true;
            // An entry beyond the depth limit, or beyond the count of nested sources, is only
            // marked tooDeep and records no failure; ReadFiles later hands it over as a plain
            // file.
            if (sources_[index].depth + 1 > limits_.depth || nested_ >= limits_.nestedArchives) {
                items_[item].tooDeep = true;
                return true;
            }
            // nested_ counts across all sources and is raised before Spool, so a spool that fails
            // still uses up one allowed nested source.
            ++nested_;
            if (!Spool(item, *data)) return !(stopped = true);
            return true;
        },
        &why);
    opened.itemCount = items_.size() - opened.firstItem;
    if (!walked && !stopped) Fail(DownloadFailure::Kind::CannotRead, index, std::nullopt, why);
    // Only an installer source whose walk succeeded is asked for its manifest and CRC. The
    // static_cast relies on ReaderOf making a UmodSource for every Installer kind.
    if (walked && sources_[index].kind == SourceKind::Installer) {
        auto& installer = static_cast<UmodSource&>(*reader);
        sources_[index].manifest = installer.ManifestBytes(kLargestManifest);
        sources_[index].crc = installer.CheckCrc(&why);
    }
}

void Download::Survey() {
    total_ = 0;
    try {
        // The loop reads sources_.size() on every pass, so sources spooled during the survey are
        // surveyed in turn. It ends after the first source that records any failure.
        for (std::size_t index = 0; index < sources_.size() && failures_.empty(); ++index) SurveySource(index);
    } catch (const std::bad_alloc&) {
        // Running out of memory anywhere in the survey is charged to the first source.
        Fail(DownloadFailure::Kind::CannotRead, 0, std::nullopt, "out of memory");
    }
}

bool Download::ReadFiles(const std::function<bool(std::size_t item, EntryData& data)>& each) {
    // The total limit counts again from zero, since the survey already counted bytes from these
    // same sources.
    total_ = 0;
    bool givenUp = false;
    for (std::size_t index = 0; index < sources_.size() && failures_.empty() && !givenUp; ++index) {
        Source* reader = ReaderOf(index);
        // ReaderOf has already recorded why.
        if (!reader) return false;
        Opened& opened = *opened_[index];
        opened.given = 0;
        std::size_t ordinal = 0;
        bool stopped = false;
        std::string why;
        const bool walked = reader->Walk(
            [&](const SourceEntry& entry, EntryData* data) {
                const std::size_t item = opened.firstItem + ordinal++;
                // Entries are matched to the survey by position: the nth entry of this walk must
                // be the survey's nth item for the source, with the same path. An entry beyond
                // itemCount also means the source has changed.
                if (ordinal > opened.itemCount || items_[item].entry.path != entry.path) {
                    Fail(DownloadFailure::Kind::Changed, index, std::nullopt, {});
                    return !(stopped = true);
                }
                // Entries without bytes, archives opened as their own sources and encrypted
                // entries are not handed to each.
                if (!data || items_[item].opened || items_[item].entry.encrypted) return true;
                Counted counted(*this, index, item, *data);
                givenUp = !each(item, counted);
                // Whatever each leaves unread is drained, so every byte is read and counted. A
                // failure there sets Failed, which ends the walk on the next line.
                if (!givenUp && !counted.Failed()) counted.Drain();
                return !(stopped = givenUp || counted.Failed());
            },
            &why);
        // A walk that fails on its own is CannotRead; a complete walk that yields fewer entries
        // than the survey listed is Changed.
        if (!walked && !stopped)
            Fail(DownloadFailure::Kind::CannotRead, index, std::nullopt, why);
        else if (walked && !stopped && ordinal != opened.itemCount)
            Fail(DownloadFailure::Kind::Changed, index, std::nullopt, {});
    }
    // Also false when Survey left failures, since the loop is then never entered.
    return failures_.empty() && !givenUp;
}

} // namespace lintara
