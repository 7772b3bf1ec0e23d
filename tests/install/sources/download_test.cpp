// What a download holds, as the installer reads it: every shape of archive that libarchive reads
// here gives the same entries and bytes; archives inside archives are opened to the depth the
// limits allow; entry names that could reach outside are told apart; and what cannot be read whole
// (a password, an unsupported method, a cut archive, a bomb, a file or a download over the limits)
// stops the reading, naming the entry.
#include "install/sources/download.h"

#include "install/sources/entry_path.h"
#include "tests/support/archive_writer.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <map>

namespace lintara {
namespace {

using fixtures::ArchiveWriter;
using Format = ArchiveWriter::Format;

// Each file of the download by its path in its source (nested ones after "NAME: "), with its bytes.
std::map<std::string, std::string> Contents(Download& download) {
    std::map<std::string, std::string> files;
    download.Survey();
    EXPECT_TRUE(download.Failures().empty());
    download.ReadFiles([&](std::size_t item, EntryData& data) {
        const DownloadItem& entry = download.Items()[item];
        std::string key = entry.entry.path;
        for (std::size_t s = entry.source; download.Sources()[s].parent; s = *download.Sources()[s].parent)
            key = download.Sources()[s].name + ": " + key;
        std::string bytes;
        std::uint8_t buffer[7]; // small reads: the pieces must join up
        for (std::size_t got = 1; got > 0;) {
            EXPECT_TRUE(data.Read(buffer, sizeof buffer, &got, nullptr));
            bytes.append(reinterpret_cast<const char*>(buffer), got);
        }
        files[key] = bytes;
        return true;
    });
    EXPECT_TRUE(download.Failures().empty());
    return files;
}

std::vector<DownloadFailure::Kind> FailureKinds(const Download& download) {
    std::vector<DownloadFailure::Kind> kinds;
    for (const DownloadFailure& failure : download.Failures()) kinds.push_back(failure.kind);
    return kinds;
}

class DownloadTest : public ::testing::Test {
protected:
    // Writes the archive into the tree and reads it as a download with these limits.
    Download& Read(const std::string& name, const ArchiveWriter& archive, SourceLimits limits = {}) {
        download.emplace(limits);
        download->Add(archive.WriteTo(tree.Root() / name).string());
        return *download;
    }

    fixtures::TempTree tree;
    std::optional<Download> download;
};

TEST_F(DownloadTest, EveryArchiveFormatGivesTheSameEntriesAndBytes) {
    const std::string big(300'000, 'x'); // over one block of the reader, with a tail
    const std::map<std::string, std::string> expected = {{"Maps/DM-Foo.ut2", "map"}, {"Readme.txt", big}};
    const std::pair<Format, const char*> formats[] = {{Format::Zip, "p.zip"},        {Format::SevenZip, "p.7z"},
                                                      {Format::Tar, "p.tar"},        {Format::TarGz, "p.tar.gz"},
                                                      {Format::TarBz2, "p.tar.bz2"}, {Format::TarXz, "p.tar.xz"}};
    for (const auto& [format, name] : formats) {
        SCOPED_TRACE(name);
#ifdef _WIN32
        // The Windows build's libarchive is made without bzip2: the archive cannot be written
        // here, and the reader refuses one (an empty bzip2 stream) rather than start an outside
        // program to read it.
        if (format == Format::TarBz2) {
            download.emplace();
            download->Add(tree.AddFile(name, std::string("BZh9\x17rE8P\x90\0\0\0\0", 14)));
            download->Survey();
            ASSERT_EQ(FailureKinds(*download), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::CannotRead});
            EXPECT_EQ(download->Failures()[0].detail, "Unrecognized archive format");
            continue;
        }
#endif
        Download& read =
            Read(name, ArchiveWriter(format).Folder("Maps").File("Maps/DM-Foo.ut2", "map").File("Readme.txt", big));
        EXPECT_EQ(Contents(read), expected);
        EXPECT_EQ(read.Sources().front().stem, "p");
    }
}

TEST_F(DownloadTest, ArchivesInsideArchivesAreOpenedToTheDepthAllowed) {
    const std::string inner = ArchiveWriter().File("Maps/Inner.ut2", "inner").Bytes();
    const std::string middle = ArchiveWriter(Format::TarGz).File("Inner.zip", inner).File("x.txt", "x").Bytes();
    Download& read = Read("Outer.zip", ArchiveWriter().File("Middle.tar.gz", middle).File("Top.u", "top"));
    EXPECT_EQ(Contents(read), (std::map<std::string, std::string>{{"Middle.tar.gz: Inner.zip: Maps/Inner.ut2", "inner"},
                                                                  {"Middle.tar.gz: x.txt", "x"},
                                                                  {"Top.u", "top"}}));
    EXPECT_EQ(read.Chain(read.Items().back().source),
              (std::vector<std::string>{read.Sources()[0].given, "Middle.tar.gz", "Inner.zip"}));

    SourceLimits shallow;
    shallow.depth = 1; // the archive inside the archive inside the download is not opened
    Download& cut = Read("Outer2.zip", ArchiveWriter().File("Middle.tar.gz", middle), shallow);
    cut.Survey();
    ASSERT_TRUE(cut.Failures().empty());
    ASSERT_EQ(cut.Items().size(), 3u);
    EXPECT_TRUE(cut.Items()[0].opened);
    EXPECT_TRUE(cut.Items()[1].tooDeep);
    EXPECT_EQ(cut.Items()[1].entry.path, "Inner.zip");
}

TEST_F(DownloadTest, AFolderAndASingleFileAreSourcesToo) {
    tree.AddFile("pack/Maps/DM-Foo.ut2", "map");
    tree.AddFile("pack/Readme.txt", "read");
    fixtures::MakeSymlink(tree.Root() / "pack/Escape.u", "/etc/passwd");
    tree.AddFile("DM-Bar.ut2.uz2", "uz2");
    Download read;
    read.Add((tree / "pack").string());
    read.Add((tree / "DM-Bar.ut2.uz2").string());
    EXPECT_EQ(Contents(read), (std::map<std::string, std::string>{
                                  {"Maps/DM-Foo.ut2", "map"}, {"Readme.txt", "read"}, {"DM-Bar.ut2.uz2", "uz2"}}));
    EXPECT_EQ(read.Sources()[1].stem, "DM-Bar");
#ifndef _WIN32
    const auto link = std::find_if(read.Items().begin(), read.Items().end(),
                                   [](const DownloadItem& item) { return item.entry.path == "Escape.u"; });
    ASSERT_NE(link, read.Items().end());
    EXPECT_EQ(link->entry.kind, SourceEntry::Kind::SymbolicLink); // named, never followed
#endif
}

TEST_F(DownloadTest, EntryPathsThatCouldReachOutsideAreToldApart) {
    const std::pair<const char*, EntryPath::Problem> cases[] = {
        {"Maps/DM-Foo.ut2", EntryPath::Problem::None},
        {"./Maps//DM-Foo.ut2", EntryPath::Problem::None},
        {"Maps\\DM-Foo.ut2", EntryPath::Problem::None},
        {"/etc/passwd", EntryPath::Problem::Absolute},
        {"\\Windows\\evil.dll", EntryPath::Problem::Absolute},
        {"C:\\evil.u", EntryPath::Problem::Drive},
        {"C:evil.u", EntryPath::Problem::Drive},
        {"Maps/../../evil.u", EntryPath::Problem::Climbs},
        {"Maps/.../evil.u", EntryPath::Problem::Climbs},
        {"Maps/.. /evil.u", EntryPath::Problem::Climbs},
        {"System/CON.u", EntryPath::Problem::BadName},
        {"System/nul.txt", EntryPath::Problem::BadName},
        {"Maps/evil.ut2.", EntryPath::Problem::BadName},
        {"Maps/a\x01.ut2", EntryPath::Problem::BadName},
        {"Maps/a|b.ut2", EntryPath::Problem::BadName},
        {"./", EntryPath::Problem::Empty},
    };
    for (const auto& [path, problem] : cases) EXPECT_EQ(ParseEntryPath(path).problem, problem) << path;
    EXPECT_EQ(ParseEntryPath("./Maps//DM-Foo.ut2").Joined(), "Maps/DM-Foo.ut2");
    EXPECT_EQ(ParseEntryPath("Maps/Caf\xE9.ut2").Joined(), "Maps/Caf\xC3\xA9.ut2"); // code page 1252 made UTF-8
}

TEST_F(DownloadTest, AnEntryThatCannotBeReadStopsTheReadingAndIsNamed) {
    {
        Download& read = Read("secret.zip", ArchiveWriter().File("Maps/A.ut2", "a").Encrypted("password"));
        read.Survey();
        EXPECT_EQ(FailureKinds(read), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::Encrypted});
        ASSERT_TRUE(read.Failures()[0].item);
        EXPECT_EQ(read.Items()[*read.Failures()[0].item].entry.path, "Maps/A.ut2");
    }
    {
        // Method 6 (implode), which the library does not read, in the local and the central header.
        std::string bytes = ArchiveWriter().Stored().File("Maps/A.ut2", "aaaa").Bytes();
        bytes[8] = 6;
        bytes[bytes.find("PK\x01\x02") + 10] = 6;
        fixtures::WriteFile(tree.Root() / "imploded.zip", bytes);
        Download read;
        read.Add((tree / "imploded.zip").string());
        read.Survey();
        ASSERT_TRUE(read.Failures().empty());
        EXPECT_FALSE(read.ReadFiles([](std::size_t, EntryData&) { return true; }));
        ASSERT_EQ(FailureKinds(read), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::CannotRead});
        EXPECT_EQ(read.Failures()[0].item, 0u);
        EXPECT_NE(read.Failures()[0].detail.find("ompression"), std::string::npos) << read.Failures()[0].detail;
    }
    {
        const std::string bytes = ArchiveWriter(Format::TarGz).File("Maps/A.ut2", std::string(100'000, 'a')).Bytes();
        fixtures::WriteFile(tree.Root() / "cut.tar.gz", bytes.substr(0, bytes.size() / 2));
        Download read;
        read.Add((tree / "cut.tar.gz").string());
        read.Survey();
        read.ReadFiles([](std::size_t, EntryData&) { return true; });
        EXPECT_FALSE(read.Failures().empty());
    }
}

TEST_F(DownloadTest, BombsAndWhatIsOverTheLimitsStopTheReading) {
    // 64 MiB of zeros deflate to about 64 KB: a thousand times over, found once 16 MiB are out.
    Download& bomb = Read("bomb.zip", ArchiveWriter().Zeros("Maps/Bomb.ut2", 64 << 20));
    bomb.Survey();
    EXPECT_FALSE(bomb.ReadFiles([](std::size_t, EntryData&) { return true; }));
    EXPECT_EQ(FailureKinds(bomb), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::Bomb});

    SourceLimits small;
    small.entryBytes = 1000;
    small.totalBytes = 1500;
    Download& large = Read("large.tar", ArchiveWriter(Format::Tar).File("a", std::string(1001, 'a')), small);
    large.Survey();
    large.ReadFiles([](std::size_t, EntryData&) { return true; });
    EXPECT_EQ(FailureKinds(large), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::EntryTooLarge});
    Download& total =
        Read("total.tar", ArchiveWriter(Format::Tar).File("a", std::string(800, 'a')).File("b", std::string(800, 'b')),
             small);
    total.Survey();
    total.ReadFiles([](std::size_t, EntryData&) { return true; });
    EXPECT_EQ(FailureKinds(total), std::vector<DownloadFailure::Kind>{DownloadFailure::Kind::TotalTooLarge});
    // An archive inside counts as it is spooled, before any of it is opened.
    Download& nested = Read(
        "nested.zip",
        ArchiveWriter().File("in.tar", ArchiveWriter(Format::Tar).File("a", std::string(1200, 'a')).Bytes()), small);
    nested.Survey();
    EXPECT_FALSE(nested.Failures().empty());
}

} // namespace
} // namespace lintara
