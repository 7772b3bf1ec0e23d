// Names that come from strangers, as a file name in a target folder.
#include "platform/file_name.h"

#include <gtest/gtest.h>

namespace lintara {
namespace {

TEST(FileNameTest, PlainNamesAreSafe) {
    // Near device names are allowed: a longer word (CONFIG, Console.u), a number past 9 (COM10),
    // no number (LPT), a suffix (COM1x), or an underscore or hyphen after the stem. A leading dot,
    // inner dots and spaces, and non-ASCII bytes are allowed too.
    for (const char* name : {"DM-Rankin.ut2.uz2", "a", ".hidden", "x..y", "Console.u", "CONFIG", "COM10", "LPT",
                             "nul_x.u", "con-tex.utx", "Ärger.utx", "COM1x", "My Map.ut2", "\xC4rger.utx"}) {
        EXPECT_TRUE(IsSafeFileName(name)) << name;
    }
}

TEST(FileNameTest, NamesThatCouldReachElsewhereAreNot) {
    // name is a std::string so that the case with a zero byte keeps its 8 bytes; a C string would
    // end at the zero.
    struct Case {
        std::string name;
        const char* why;
    };
    const Case cases[] = {
        {"", "it is empty"},
        {".", "it names a folder, not a file"},
        {"..", "it names a folder, not a file"},
        {"../Map.ut2", "it holds a separator"},
        {"..\\Map.ut2", "it holds a separator"},
        {"sub/Map.ut2", "it holds a separator"},
        {"/etc/passwd", "it holds a separator"},
        {"C:Map.ut2", "it holds a colon, which names a drive or a stream on Windows"},
        {"Map.ut2:stream", "it holds a colon, which names a drive or a stream on Windows"},
        {"Map\t.ut2", "it holds a control character"},
        {std::string("Map\0.ut2", 8), "it holds a control character"},
        {"Map\x7F", "it holds a control character"},
        {"Map?.ut2", "it holds a character that Windows does not allow in names"},
        {"*.ut2", "it holds a character that Windows does not allow in names"},
        {"a<b>c|d\"", "it holds a character that Windows does not allow in names"},
        {"...", "it ends in a dot or a space, which Windows drops"},
        {"Map.ut2.", "it ends in a dot or a space, which Windows drops"},
        {"Map.ut2 ", "it ends in a dot or a space, which Windows drops"},
        {"CON", "it is the name of a device on Windows"},
        {"con", "it is the name of a device on Windows"},
        {"Nul.txt", "it is the name of a device on Windows"},
        {"aux.tar.gz", "it is the name of a device on Windows"},
        {"PRN .u", "it is the name of a device on Windows"},
        {"com1", "it is the name of a device on Windows"},
        {"COM9.uz2", "it is the name of a device on Windows"},
        {"lpt0.u", "it is the name of a device on Windows"},
        {"LPT\xC2\xB9", "it is the name of a device on Windows"},
        {"com\xB3.u", "it is the name of a device on Windows"},
        {"CONIN$", "it is the name of a device on Windows"},
        {"conout$.txt", "it is the name of a device on Windows"},
    };
    // Each name must be refused with exactly its reason. "..." counts as ending in a dot, since
    // only "." and ".." name folders. "../Map.ut2" is refused for its separator. A device name
    // counts before any extension and trailing spaces, as in "PRN .u", in any letter case.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(IsSafeFileName(c.name, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

TEST(FileNameTest, PathsSplitAndJoinAtThisSystemsSeparators) {
    // FileNameStart gives the index just after the last separator, or 0 when there is none:
    // "Maps/" is 5 bytes. PathInFolder adds a separator only after a non-empty folder that does
    // not already end in one.
    EXPECT_EQ(FileNameStart("Maps/DM-Rankin.ut2"), 5u);
    EXPECT_EQ(FileNameStart("DM-Rankin.ut2"), 0u);
    EXPECT_EQ(PathInFolder("", "a.uz2"), "a.uz2");
    EXPECT_EQ(PathInFolder("out/", "a.uz2"), "out/a.uz2");
#ifdef _WIN32
    // "C:\\UT2004\\Maps\\" is 15 characters. A drive's colon also ends the folder part, so
    // "C:DM-Rankin.ut2" gives 2 and "C:" joins with no separator.
    EXPECT_EQ(FileNameStart("C:\\UT2004\\Maps\\DM-Rankin.ut2"), 15u);
    EXPECT_EQ(FileNameStart("C:DM-Rankin.ut2"), 2u);
    EXPECT_EQ(PathInFolder("C:\\www", "a.uz2"), "C:\\www\\a.uz2");
    EXPECT_EQ(PathInFolder("C:", "a.uz2"), "C:a.uz2");
#else
    EXPECT_EQ(FileNameStart("Maps\\DM-Rankin.ut2"), 0u); // a backslash is part of a name
    EXPECT_EQ(PathInFolder("/srv/www", "a.uz2"), "/srv/www/a.uz2");
#endif
}

} // namespace
} // namespace lintara
