#pragma once

#include "install/listing/folder_listing.h"
#include "install/listing/name_pattern.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lintara {

// One entry that a search of a folder yields.
struct FoundEntry {
    std::string name; // the entry's name, without its folder
    std::string path; // its path, as the platform's file functions take it
    bool isDirectory = false;
};

// What a folder's path names, as a search would find it: for a message that says why a folder
// cannot be searched.
struct FolderState {
    enum class Kind {
        Folder,      // a folder that can be listed and holds entries
        EmptyFolder, // a folder that can be listed and holds nothing
        Absent,
        NotAFolder,
        Unreadable, // it is there but cannot be looked at or listed; see reason
    };
    Kind kind = Kind::Absent;
    std::string reason; // the system's text, for Unreadable
};

// The folders that the lookups search, each listed once and answered from its listing while it
// is unchanged. The lookups work in rounds, each one look at the folders (the dialog takes one a
// check, a command-line run one for all its packages): the first time a round opens a folder,
// its kept listing is compared with the folder's change stamp (device, inode, modification and
// status-change times) and the folder is listed again when the stamp moved, or when the listing
// was taken less than two seconds after the folder last changed (a change within the same tick of
// a coarse clock leaves the stamp as it was). Links among the entries are followed each time they
// match, so a link counts as what it points to at that moment.
//
// A folder is named by its path, with "/" or "\" between its components; a component that does
// not exist as written is found among its parent's entries without regard to letter case (as the
// Windows file system finds it), the one spelled exactly as written first. Listings are kept by
// the path they were found at.
class ListingStore {
public:
    // The clock tells when a folder is listed, on the clock of the folders' stamps.
    using Clock = std::int64_t (*)();
    // How many entries the kept listings may hold in all before those that the latest rounds did
    // not use are let go: a few hundred megabytes at most.
    static constexpr std::size_t kKeptEntries = 2'000'000;
    explicit ListingStore(Clock clock = FileSystemClockNow, std::size_t keptEntries = kKeptEntries)
        : clock_(clock), keptEntries_(keptEntries) {}

    // A folder opened for the searches of one round.
    struct Folder {
        std::string path; // as it was found on disk
        const FolderListing* listing = nullptr;
    };

    // Starts a new round: every folder is checked again when it is next opened, so the searches
    // that follow see the file system as it is now. A kept listing stays for later rounds, whether
    // or not this one used it, until its folder changes; when the kept listings hold more than
    // their bound of entries, those unused the longest are let go.
    void Revalidate();
    // The round's number, which Revalidate() moves on.
    std::uint64_t Round() const { return round_; }
    // The time now on the store's clock, for the files that lookups keep beside the listings.
    std::int64_t Now() const { return clock_(); }
    // Whether something last changed at this stamp and read at that time may stand for it as long
    // as the stamp stays: it was read at least two seconds after the change (a change within the
    // same tick of a coarse clock leaves the stamp as it was).
    static bool Settled(const FileStamp& stamp, std::int64_t readAt);

    // The folder that the path names, for searches until the next round; null when it cannot be
    // searched (it is absent, no folder, or not accessible).
    const Folder* Open(const std::string& path);
    // The folder that a relative path names below an open folder, each component found among its
    // parent's kept entries; "." and empty components stay where they are. Null when there is none.
    // The components are UTF-8, as the listings fold names.
    const Folder* OpenBelow(const Folder& folder, std::string_view relative);

    // Hands each entry of the folder whose name matches to `visit`, in listing order, until
    // `visit` returns true; returns whether it did.
    bool Search(const Folder& folder, const NamePattern& name, const std::function<bool(const FoundEntry&)>& visit);

    // What the path names, as Open() finds it, for messages.
    FolderState Probe(const std::string& path);

    // How many folders have been listed so far, kept listings not counted again.
    std::uint64_t ListingsRead() const { return listingsRead_; }

private:
    struct Kept {
        FolderListing listing;
        std::uint64_t usedInRound = 0;
    };
    // A path as the callers write it, with what it was last found to be.
    struct Opened {
        Folder folder;       // no listing: nothing to search
        std::string whyNot;  // why the folder found could not be listed
        bool exact = false;  // the path named the folder as written, letter for letter
        std::uint64_t openedInRound = 0;
    };

    bool StillHolds(const std::string& written, const Opened& opened) const;
    void Find(const std::string& written, Opened& opened);
    // The path of the folder as it lies on disk; empty when there is none.
    std::optional<std::string> Resolve(const std::string& written);
    // The entry of the listing that a component names: a folder, or a link that leads to one.
    std::optional<std::string> ChildFolder(const Folder& parent, std::string_view component);

    // Lets go of the kept listings that this round did not use, the longest unused first, until
    // the others hold no more than the bound.
    void KeepWithinBound();

    Clock clock_;
    std::size_t keptEntries_;
    std::uint64_t round_ = 1;
    std::uint64_t listingsRead_ = 0;
    std::map<std::string, Kept> kept_;                  // by the path found on disk
    std::unordered_map<std::string, Opened> opened_;    // by the path as written, each "\\" made "/"
};

} // namespace lintara
