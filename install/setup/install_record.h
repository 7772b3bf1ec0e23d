#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// What one install brought into the installation, kept as a file of its own (JSON, readable) so
// that it can be listed and taken out again exactly. While an install is under way its record says
// how far it got, so that a run that was killed can be undone by the next one.
struct InstallRecord {
    enum class State {
        Staging,    // files are being written under temporary names; nothing else has changed yet
        Committing, // every file is written and checked; they are being renamed into place
        Installed,  // done
    };
    struct File {
        std::string path; // relative to the install directory, "/" between its folders, spelled as on disk
        std::uint64_t size = 0;
        std::string sha256; // 64 hex digits; empty until the file is written
        std::string from;   // where it came from in the download, for people: "MyPack.zip: Maps/DM-Foo.ut2"
        // The temporary name it is written under, in its folder, until it is renamed into place.
        std::string staged;
        // The name in its folder that the file it replaced (with --force) is kept under; empty when
        // it replaced nothing.
        std::string backup;
        // It was there already, the same, brought by another install: it stays until the last of
        // the installs that brought it is removed.
        bool shared = false;
    };
    // One change to an ini file, with its inverse, which removal applies (IniEditText's lines).
    struct IniEdit {
        std::string file; // the ini file's path on disk
        std::string line; // for people: the installer's line that asked it ("AddIni=UT2004.ini,...")
        std::string edit; // what was done
        std::string undo; // what undoes it
    };

    std::string name;
    State state = State::Installed;
    std::string run;                  // names the temporary files of the run that made it
    std::string time;                 // when it was made, UTC: "2024-05-01T12:34:56Z"
    std::vector<std::string> sources; // as given
    std::vector<File> files;
    std::vector<std::string> folders; // the folders it made, each after those above it
    std::vector<IniEdit> iniEdits;
};

std::string_view StateName(InstallRecord::State state);

// The record as its file holds it: JSON, one member a line for the files.
std::string RecordText(const InstallRecord& record);
// The record from its file's text; empty, with *whyNot, when it is no record.
std::optional<InstallRecord> ParseRecord(std::string_view text, std::string* whyNot);

// The time now as a record writes it.
std::string RecordTimeNow();

} // namespace lintara
