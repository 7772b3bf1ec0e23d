#pragma once

#include "install/sources/entry_path.h"
#include "install/sources/source.h"
#include "install/sources/source_kind.h"
#include "install/sources/source_limits.h"
#include "install/sources/umod_file.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

class ScratchFile;

// One source of a download: one given to the run (a folder, an archive, an installer file, a
// single file), or an archive or installer file found inside another and opened too.
struct DownloadSource {
    std::string name;  // its file or folder name: "MyPack.zip", "Inner.ut4mod"
    std::string given; // the path given, for a source given to the run; empty for one found inside another
    std::string stem;  // StemOfSource(name): "MyPack"
    bool folder = false;
    SourceKind kind = SourceKind::File;
    std::optional<std::size_t> parent; // the source that holds it
    std::size_t fromItem = 0;          // its entry there
    int depth = 0;                     // 0 for a source given, 1 for one inside it, ...
    // An installer file's Manifest.ini, as bytes (none when it holds none, or one of more than
    // kLargestManifest bytes), and its CRC, stored and computed (none when a read failed).
    std::optional<std::string> manifest;
    std::optional<UmodCrcCheck> crc;
};

// The most bytes of an installer file's Manifest.ini that are read.
inline constexpr std::uint64_t kLargestManifest = 1024 * 1024;

// One entry of a source, as the survey found it.
struct DownloadItem {
    std::size_t source = 0;
    SourceEntry entry;
    EntryPath path;
    // An archive or installer file inside a source: the source it was opened as, or none when it
    // lies deeper than the limits allow (tooDeep).
    std::optional<std::size_t> opened;
    bool tooDeep = false;
};

// What stops a download from being read whole; the run installs nothing then.
struct DownloadFailure {
    enum class Kind {
        CannotOpen,     // a source given cannot be opened (detail: why)
        CannotRead,     // a source, or an entry of it, cannot be read (detail: the reader's words)
        Encrypted,      // an entry's bytes cannot be read without a password
        NoReader,       // a kind of source that this build cannot read (detail: what)
        EntryTooLarge,  // one file unpacks to more than the limit (detail: the limit)
        TotalTooLarge,  // the download unpacks to more than the limit
        Bomb,           // an archive unpacks to more than the ratio allows
        TooManyEntries, // more entries than the limit
        Changed,        // a source gave other entries on the second reading than on the first
    };
    Kind kind = Kind::CannotRead;
    std::size_t source = 0;
    std::optional<std::size_t> item; // the entry it is about; none for the source as a whole
    std::string detail;
};

// What the sources given to one run hold. The survey lists every entry of every source, opening
// the archives and installer files found inside (each spooled to a scratch file, to the depth the
// limits allow); a second reading hands over the bytes of each file, streamed. Every byte unpacked
// counts against the limits on both readings.
class Download {
public:
    explicit Download(SourceLimits limits = {});
    ~Download();
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // A source given to the run, read by the survey.
    void Add(const std::string& path);

    // Lists what the sources hold. What stops it is among Failures().
    void Survey();

    // Reads the bytes of every file entry but the archives opened, source by source in the order
    // of the survey, handing each to `each` (which may read them or not; what it leaves is read
    // to the end all the same, so that every entry proves readable). A failure of the reading is
    // among Failures(); `each` returns false to stop it for a reason of its own. Whether it went
    // through to the end.
    bool ReadFiles(const std::function<bool(std::size_t item, EntryData& data)>& each);

    const std::vector<DownloadSource>& Sources() const { return sources_; }
    const std::vector<DownloadItem>& Items() const { return items_; }
    const std::vector<DownloadFailure>& Failures() const { return failures_; }
    const SourceLimits& Limits() const { return limits_; }

    // The names of the sources that lead to this one, outermost first: "MyPack.zip", "Inner.zip".
    std::vector<std::string> Chain(std::size_t source) const;

private:
    struct Opened;
    class Counted;

    // The reader of a source, made on first use; null after a failure saying why.
    Source* ReaderOf(std::size_t source);
    void SurveySource(std::size_t source);
    // Spools an archive or installer file inside a source into a new source; false after a failure.
    bool Spool(std::size_t item, EntryData& data);
    void Fail(DownloadFailure::Kind kind, std::size_t source, std::optional<std::size_t> item, std::string detail);

    SourceLimits limits_;
    std::vector<DownloadSource> sources_;
    std::vector<std::unique_ptr<Opened>> opened_; // one a source
    std::vector<DownloadItem> items_;
    std::vector<DownloadFailure> failures_;
    std::uint64_t total_ = 0; // bytes unpacked in the reading at hand
    std::size_t nested_ = 0;  // sources found inside others
};

} // namespace lintara
