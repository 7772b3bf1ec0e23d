// Ini edits: each applied to the game's ini gives what the game's own installer would, less its
// faults, and its inverse, as kept in the record's text form, gives back the bytes before it;
// when the ini changed in between, the inverse does what is still sound and names what it left.
#include "install/setup/ini_edit.h"

#include <gtest/gtest.h>

namespace lintara {
namespace {

using namespace std::string_literals;
using Kind = IniEdit::Kind;

// The parts of a game's UT2004.ini that installers edit, as the game writes it: CR LF, a blank
// line after each section.
const std::string kIni = "[Engine.Engine]\r\n"
                         "RenderDevice=D3DDrv.D3DRenderDevice\r\n"
                         "\r\n"
                         "[Core.System]\r\n"
                         "CacheExt=.uxx\r\n"
                         "Paths=../System/*.u\r\n"
                         "Paths=../Maps/*.ut2\r\n"
                         "Paths=../Rock/*.u\r\n"
                         "\r\n"
                         "[Engine.GameEngine]\r\n"
                         "CacheSizeMegs=32\r\n"
                         "ServerActors=IpDrv.UdpBeacon\r\n"
                         "ServerPackages=Core\r\n"
                         "ServerPackages=Engine\r\n"
                         "bLowQuality = False\r\n"
                         "ServerPackages=Rock\r\n"
                         "\r\n"
                         "[Editor.EditorEngine]\r\n"
                         "EditPackages=Core\r\n"
                         "EditPackages=Rock\r\n";

// Builds an edit of one kind; RemoveKey and other kinds that take no value keep the empty default.
IniEdit Edit(Kind kind, std::string section, std::string key, std::string value = {}) {
    IniEdit edit;
    edit.kind = kind;
    edit.section = std::move(section);
    edit.key = std::move(key);
    edit.value = std::move(value);
    return edit;
}

// A removed line: where it stood, its bytes including any line ending, and an optional text given
// as before.
IniRemovedLine Removed(std::size_t at, std::string bytes, std::optional<std::string> before = std::nullopt) {
    IniRemovedLine removed;
    removed.at = at;
    removed.bytes = std::move(bytes);
    removed.before = std::move(before);
    return removed;
}

// If ApplyIniEdit refuses the edit, the test fails with the reason, and an empty outcome comes
// back so the checks that follow still run.
IniEditOutcome Apply(const std::optional<std::string>& file, const IniEdit& edit) {
    std::string whyNot;
    std::optional<IniEditOutcome> outcome = ApplyIniEdit(file, edit, &whyNot);
    EXPECT_TRUE(outcome) << whyNot;
    return outcome ? std::move(*outcome) : IniEditOutcome{};
}

// Applies the inverse as the record keeps it: written as text and read back.
IniEditOutcome Undo(const std::optional<std::string>& file, const IniEdit& inverse) {
    const std::string text = IniEditText(inverse);
    std::string whyNot;
    const std::optional<IniEdit> read = ParseIniEdit(text, &whyNot);
    EXPECT_TRUE(read) << whyNot << ": " << text;
    // The text form must read back as exactly the same edit; otherwise the record could not undo
    // what it keeps.
    EXPECT_EQ(read, inverse) << text;
    // If the text could not be parsed, the inverse itself is applied, so the byte checks still
    // report their own result.
    return Apply(file, read ? *read : inverse);
}

// Only the first match is replaced. A from that is not found fails the test and leaves the text
// unchanged.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(IniEdit, EachEditAndItsInverseByteForByte) {
    // Dropping the last two bytes removes the final CR LF, so the file ends in
    // "EditPackages=Rock".
    const std::string noFinalLineEnd = kIni.substr(0, kIni.size() - 2);
    // The Rock path comes before the Maps path here, so removing it takes out a line in the middle
    // of the key.
    const std::string lf = "[Core.System]\nPaths=../System/*.u\nPaths=../Rock/*.u\nPaths=../Maps/*.ut2\n";
    // An empty before or after means the file does not exist, so "remove from a file that is not
    // there" leaves it absent with nothing to undo.
    const struct {
        const char* what;
        std::optional<std::string> before;
        IniEdit edit;
        std::optional<std::string> after;
    } cases[] = {
        {"add to a key of several lines: after its last", kIni,
         Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Stone"),
         Replaced(kIni, "ServerPackages=Rock\r\n", "ServerPackages=Rock\r\nServerPackages=Stone\r\n")},
        {"add a value the key holds in another letter case: nothing", kIni,
         Edit(Kind::Add, "engine.gameengine", "serverpackages", "ROCK"), kIni},
        {"add a key the section lacks: at its end, before the blank line", kIni,
         Edit(Kind::Add, "Engine.Engine", "Language", "int"),
         Replaced(kIni, "D3DRenderDevice\r\n", "D3DRenderDevice\r\nLanguage=int\r\n")},
        {"add to a section the file lacks: made at the end after a blank line", kIni,
         Edit(Kind::Add, "Rock.Settings", "Level", "3"), kIni + "\r\n[Rock.Settings]\r\nLevel=3\r\n"},
        {"add at the end of a file without a final line ending", noFinalLineEnd,
         Edit(Kind::Add, "Editor.EditorEngine", "EditPackages", "Stone"), kIni + "EditPackages=Stone\r\n"},
        {"add a section to a file without a final line ending", noFinalLineEnd,
         Edit(Kind::Add, "Rock.Settings", "Level", "3"), kIni + "\r\n[Rock.Settings]\r\nLevel=3\r\n"},
        {"add after a last line that ends in a CR without LF: its CR stays its own",
         "[S]\nK=1\r", Edit(Kind::Add, "S", "K", "2"), "[S]\nK=1\r\nK=2\n"},
        {"add to a file that is not there: made", std::nullopt,
         Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Rock"),
         "[Engine.GameEngine]\r\nServerPackages=Rock\r\n"},
        {"add to an empty file", "", Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Rock"),
         "[Engine.GameEngine]\r\nServerPackages=Rock\r\n"},
        {"add to a file of LF lines: an LF line", lf, Edit(Kind::Add, "Core.System", "Paths", "../Stone/*.u"),
         lf + "Paths=../Stone/*.u\n"},
        {"set a key of one line: in place, its spelling and spacing kept", kIni,
         Edit(Kind::Set, "Engine.GameEngine", "BLOWQUALITY", "True"),
         Replaced(kIni, "bLowQuality = False", "bLowQuality = True")},
        {"set a key of several lines: a line of its own, none of the others replaced", kIni,
         Edit(Kind::Set, "Engine.GameEngine", "ServerPackages", "Stone"),
         Replaced(kIni, "ServerPackages=Rock\r\n", "ServerPackages=Rock\r\nServerPackages=Stone\r\n")},
        {"set a key of several lines to a value it holds: nothing", kIni,
         Edit(Kind::Set, "Engine.GameEngine", "ServerPackages", "Engine"), kIni},
        {"set a key of one line to its value: nothing", kIni,
         Edit(Kind::Set, "Engine.Engine", "RenderDevice", "d3ddrv.d3drenderdevice"), kIni},
        {"set a key without a line: added", kIni, Edit(Kind::Set, "Editor.EditorEngine", "CacheSizeMegs", "64"),
         kIni + "CacheSizeMegs=64\r\n"},
        {"remove a key: all of its lines, wherever they stand", kIni,
         Edit(Kind::RemoveKey, "Engine.GameEngine", "serverpackages"),
         Replaced(Replaced(kIni, "ServerPackages=Core\r\nServerPackages=Engine\r\n", ""), "ServerPackages=Rock\r\n",
                  "")},
        {"remove a value: its line alone", kIni, Edit(Kind::RemoveValue, "Editor.EditorEngine", "EditPackages", "rock"),
         Replaced(kIni, "EditPackages=Rock\r\n", "")},
        {"remove a value that two lines hold: both, and both put back",
         "[S]\r\nK=A\r\nK=B\r\nK=a\r\n", Edit(Kind::RemoveValue, "S", "K", "A"), "[S]\r\nK=B\r\n"},
        {"remove a path, of a file of LF lines", lf, Edit(Kind::RemoveValue, "Core.System", "Paths", "../Rock/*.u"),
         Replaced(lf, "Paths=../Rock/*.u\n", "")},
        {"remove the last line of a file without a final line ending", noFinalLineEnd,
         Edit(Kind::RemoveValue, "Editor.EditorEngine", "EditPackages", "Rock"),
         Replaced(kIni, "EditPackages=Rock\r\n", "")},
        {"remove from a file that is not there: nothing", std::nullopt, Edit(Kind::RemoveKey, "Core.System", "Paths"),
         std::nullopt},
        {"a section that appears twice is one; lines before any section belong to none",
         "ServerPackages=Top\r\n[Engine.GameEngine]\r\nA=1\r\n[Other]\r\nB=2\r\n[ENGINE.GAMEENGINE]\r\nServerPackages="
         "X\r\n",
         Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Top"),
         "ServerPackages=Top\r\n[Engine.GameEngine]\r\nA=1\r\n[Other]\r\nB=2\r\n[ENGINE.GAMEENGINE]\r\nServerPackages="
         "X\r\n"
         "ServerPackages=Top\r\n"},
        {"a CR without LF, a zero byte and code page 1252 stay as they are", "[S]\r\nA=a\rb\r\nB=\0\xC4\r\n[T]\r\n\0"s,
         Edit(Kind::RemoveKey, "S", "A"), "[S]\r\nB=\0\xC4\r\n[T]\r\n\0"s},
    };
    // An edit counts as changed exactly when the bytes differ, and only a changed edit has an
    // inverse. A fresh apply never leaves anything behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IniEditOutcome done = Apply(c.before, c.edit);
        EXPECT_EQ(done.bytes, c.after);
        EXPECT_EQ(done.changed, c.after != c.before);
        EXPECT_EQ(done.inverse.has_value(), done.changed);
        EXPECT_TRUE(done.left.empty());
        if (!done.inverse) continue;
        // Undo goes through the text form, and must bring back the bytes before, or the file's
        // absence when the edit made it.
        const IniEditOutcome undone = Undo(done.bytes, *done.inverse);
        EXPECT_EQ(undone.bytes, c.before);
        EXPECT_TRUE(undone.left.empty());
        // An inverse that has been applied has no inverse of its own, so undoing cannot be
        // chained.
        EXPECT_FALSE(undone.inverse);
    }
}

// An install's edits in a row, undone in the reverse order: the file as it was.
TEST(IniEdit, ARunOfEditsUndoneInReverse) {
    // Later edits work on the file the earlier ones left. RemoveKey clears every ServerPackages
    // line, then Set Solo adds one line, and Set Solo2 replaces that single line in place.
    const IniEdit edits[] = {
        Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Stone"),
        Edit(Kind::RemoveValue, "Core.System", "Paths", "../Rock/*.u"),
        Edit(Kind::Set, "Engine.Engine", "RenderDevice", "OpenGLDrv.OpenGLRenderDevice"),
        Edit(Kind::Add, "Stone.Settings", "Level", "1"),
        Edit(Kind::Add, "Stone.Settings", "Level", "2"),
        Edit(Kind::RemoveKey, "Engine.GameEngine", "ServerPackages"),
        Edit(Kind::Set, "Engine.GameEngine", "ServerPackages", "Solo"),
        Edit(Kind::Set, "Engine.GameEngine", "ServerPackages", "Solo2"),
    };
    std::optional<std::string> file = kIni;
    std::vector<IniEdit> inverses;
    for (const IniEdit& edit : edits) {
        IniEditOutcome done = Apply(file, edit);
        // Every edit in the run changes the file, so each one must give an inverse.
        ASSERT_TRUE(done.inverse) << IniEditText(edit);
        inverses.push_back(*done.inverse);
        file = done.bytes;
    }
    // This confirms that Solo2 replaced Solo in place rather than being added beside it.
    EXPECT_NE(file->find("ServerPackages=Solo2\r\n"), std::string::npos);
    // Each inverse expects the file as its own edit left it, so they are applied last first.
    for (auto it = inverses.rbegin(); it != inverses.rend(); ++it) {
        const IniEditOutcome undone = Undo(file, *it);
        EXPECT_TRUE(undone.left.empty()) << IniEditText(*it);
        file = undone.bytes;
    }
    EXPECT_EQ(file, kIni);
}

// The ini changed between the install and the removal: the inverse finds its lines by their text
// where they moved, and leaves what is no longer its own.
TEST(IniEdit, InversesOnAnIniThatChangedSince) {
    // from and to describe the change made by hand after the edit, and left holds the messages the
    // inverse gives for what it would not undo. In the missing-section case, 19 is the length of
    // "EditPackages=Rock\r\n", the last line of kIni, which the edit had removed.
    const struct {
        const char* what;
        std::optional<std::string> before;
        IniEdit edit;
        // What happened to the file in between: a piece of text replaced by another.
        const char* from;
        const char* to;
        std::optional<std::string> undone;
        std::vector<std::string> left;
    } cases[] = {
        {"an added line moved down: taken out where it is",
         kIni,
         Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Stone"),
         "CacheSizeMegs=32\r\n",
         "CacheSizeMegs=32\r\nNew=1\r\n",
         Replaced(kIni, "CacheSizeMegs=32\r\n", "CacheSizeMegs=32\r\nNew=1\r\n"),
         {}},
        {"an added line taken out by hand: left",
         kIni,
         Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "Stone"),
         "ServerPackages=Stone\r\n",
         "",
         kIni,
         {"ServerPackages=Stone in [Engine.GameEngine]: no longer there, left"}},
        {"an added line in a section that moved: taken out there",
         kIni,
         Edit(Kind::Add, "Engine.Engine", "Language", "int"),
         "[Engine.Engine]\r\n",
         "[Top]\r\n\r\n[Engine.Engine]\r\n",
         Replaced(kIni, "[Engine.Engine]\r\n", "[Top]\r\n\r\n[Engine.Engine]\r\n"),
         {}},
        {"a section it made that holds more now: stays, less the added line",
         kIni,
         Edit(Kind::Add, "Rock.Settings", "Level", "3"),
         "Level=3\r\n",
         "Level=3\r\nMine=1\r\n",
         kIni + "\r\n[Rock.Settings]\r\nMine=1\r\n",
         {}},
        {"a file it made that holds more now: stays, less the section it made, now empty",
         std::nullopt,
         Edit(Kind::Add, "Rock.Settings", "Level", "3"),
         "Level=3\r\n",
         "Level=3\r\n[Mine]\r\n",
         "[Mine]\r\n",
         {}},
        {"a value it set, changed since: left",
         kIni,
         Edit(Kind::Set, "Engine.GameEngine", "bLowQuality", "True"),
         "bLowQuality = True",
         "bLowQuality = Maybe",
         Replaced(kIni, "bLowQuality = False", "bLowQuality = Maybe"),
         {"bLowQuality = True in [Engine.GameEngine]: now bLowQuality = Maybe, left"}},
        {"a value it set, moved: restored where it is",
         kIni,
         Edit(Kind::Set, "Engine.GameEngine", "bLowQuality", "True"),
         "CacheSizeMegs=32\r\n",
         "",
         Replaced(kIni, "CacheSizeMegs=32\r\n", ""),
         {}},
        {"a key it removed, set anew since: left out",
         kIni,
         Edit(Kind::RemoveKey, "Engine.Engine", "RenderDevice"),
         "[Engine.Engine]\r\n",
         "[Engine.Engine]\r\nRenderDevice=Mine\r\n",
         Replaced(kIni, "D3DDrv.D3DRenderDevice", "Mine"),
         {"RenderDevice in [Engine.Engine]: set anew since, so the lines taken out stay out"}},
        {"lines it removed, a line put after their header since: back where they stood",
         kIni,
         Edit(Kind::RemoveKey, "Editor.EditorEngine", "EditPackages"),
         "[Editor.EditorEngine]\r\n",
         "[Editor.EditorEngine]\r\nOther=1\r\n",
         kIni + "Other=1\r\n",
         {}},
        {"a value it removed, there again: left",
         kIni,
         Edit(Kind::RemoveValue, "Core.System", "Paths", "../Rock/*.u"),
         "Paths=../Maps/*.ut2\r\n",
         "Paths=../Maps/*.ut2\r\nPaths=../ROCK/*.u\r\n",
         Replaced(kIni, "Paths=../Rock/*.u", "Paths=../ROCK/*.u"),
         {"Paths=../Rock/*.u in [Core.System]: there again, left"}},
        {"a value it removed, whose neighbour went: after the key's last line",
         kIni,
         Edit(Kind::RemoveValue, "Core.System", "Paths", "../Rock/*.u"),
         "Paths=../Maps/*.ut2\r\n",
         "",
         Replaced(kIni, "Paths=../Maps/*.ut2\r\n", ""),
         {}},
        {"a value it removed, whose section went: left out",
         kIni,
         Edit(Kind::RemoveValue, "Editor.EditorEngine", "EditPackages", "Rock"),
         "[Editor.EditorEngine]\r\n",
         "[Gone]\r\n",
         Replaced(kIni.substr(0, kIni.size() - 19), "[Editor.EditorEngine]", "[Gone]"),
         {"[Editor.EditorEngine]: gone, so the lines of EditPackages taken out of it stay out"}},
        {"a line it removed from the end, with lines after it now: given a line ending",
         kIni.substr(0, kIni.size() - 2),
         Edit(Kind::RemoveValue, "Editor.EditorEngine", "EditPackages", "Rock"),
         "EditPackages=Core\r\n",
         "EditPackages=Core\r\nLast=1",
         kIni + "Last=1",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IniEditOutcome done = Apply(c.before, c.edit);
        ASSERT_TRUE(done.inverse);
        // Every case here applies to a file that exists or is created, so done.bytes always has a
        // value to change.
        const std::string changed = Replaced(*done.bytes, c.from, c.to);
        const IniEditOutcome undone = Undo(changed, *done.inverse);
        EXPECT_EQ(undone.bytes, c.undone);
        EXPECT_EQ(undone.left, c.left);
        // changed is measured against the file as edited by hand, not against the file before the
        // install.
        EXPECT_EQ(undone.changed, undone.bytes != changed);
    }

    // A file that an Add made, and that is gone by the removal, stays gone.
    const IniEditOutcome made = Apply(std::nullopt, Edit(Kind::Add, "S", "K", "V"));
    ASSERT_TRUE(made.inverse);
    // An Add that created the file, undone after the file was deleted, creates nothing and reports
    // its line as left.
    const IniEditOutcome gone = Undo(std::nullopt, *made.inverse);
    EXPECT_EQ(gone.bytes, std::nullopt);
    EXPECT_EQ(gone.left, std::vector<std::string>{"K=V in [S]: no longer there, left"});
}

TEST(IniEdit, EditsThatCannotBeIniLines) {
    // Builds an Unset carrying line and oldLine, so the test can give it a text that holds a line
    // break.
    const auto Unset = [](std::string line, std::string oldLine) {
        IniEdit edit = Edit(Kind::Unset, "S", "K");
        edit.line = std::move(line);
        edit.oldLine = std::move(oldLine);
        return edit;
    };
    // Builds an unremove edit from the given removed lines, whose bytes may hold a break in the
    // middle of a line.
    const auto Unremove = [](Kind kind, std::vector<IniRemovedLine> removed) {
        IniEdit edit = Edit(kind, "S", "K");
        edit.removed = std::move(removed);
        return edit;
    };
    const struct {
        IniEdit edit;
        const char* why;
    } cases[] = {
        {Edit(Kind::Add, "", "K", "V"), "no section"},
        {Edit(Kind::Add, "S\r\n[T]", "K", "V"), "a control character in the section"},
        {Edit(Kind::Add, "S", "", "V"), "no key"},
        {Edit(Kind::Add, "S", "K=J", "V"), "a \"=\" in the key"},
        {Edit(Kind::Add, "S", " K", "V"), "spaces around the key"},
        {Edit(Kind::Add, "S", "[K", "V]"), "a key that begins with \"[\", as a section's header does"},
        {Edit(Kind::Set, "S", "K", "V\n[Engine.GameEngine]"), "a control character in the value"},
        {Edit(Kind::Set, "S", "K", std::string("V\0W", 3)), "a control character in the value"},
        {Edit(Kind::Add, "S", "K", "V "), "spaces around the value"},
        {Unset("K=V", "K=W\nX=1"), "a line break inside a line"},
        {Unremove(Kind::UnremoveKey, {Removed(1, "K=V\nX=1\n")}), "a line break inside a line"},
    };
    for (const auto& c : cases) {
        std::string whyNot;
        // Every refusal comes with the exact reason, and the same edits can also never be written
        // to the record.
        EXPECT_FALSE(ApplyIniEdit(kIni, c.edit, &whyNot)) << IniEditText(c.edit);
        EXPECT_EQ(whyNot, c.why);
        // IsWritableIniEdit accepts nullptr when the reason is not wanted.
        EXPECT_FALSE(IsWritableIniEdit(c.edit, nullptr));
    }
    // A tab, spaces inside the value and "=" in the value are all allowed; a line break or zero
    // byte in the value, or spaces at its ends, are refused.
    EXPECT_TRUE(IsWritableIniEdit(Edit(Kind::Add, "S", "K", "a\tb = c"), nullptr));
}

// The text form is the kind's name followed by field=value pairs separated by spaces.
TEST(IniEditText, ReadableAndReadBack) {
    EXPECT_EQ(IniEditText(Edit(Kind::Add, "Engine.GameEngine", "ServerPackages", "MyMod")),
              "add section=Engine.GameEngine key=ServerPackages value=MyMod");
    EXPECT_EQ(IniEditText(Edit(Kind::RemoveKey, "Engine.Engine", "RenderDevice")),
              "remove-key section=Engine.Engine key=RenderDevice");
    IniEdit odd = Edit(Kind::UnremoveValue, "A B", "K", "x,y\\z\xC4");
    // The first removed line has an empty before and the second has none.
    odd.removed = {Removed(3, "K=x,y\\z\xC4\r\n", ""), Removed(0, "K=1")};
    const std::string text = IniEditText(odd);
    // Space, comma, backslash and bytes outside plain text are written as \x and two hex digits,
    // and CR LF as \x0D\x0A. An empty before leaves a trailing comma after the bytes, while an
    // absent before leaves nothing, so the two read back differently.
    EXPECT_EQ(text,
              "unremove-value section=A\\x20B key=K value=x\\x2Cy\\x5Cz\\xC4 removed=3,K=x\\x2Cy\\x5Cz\\xC4\\x0D\\x0A, "
              "removed=0,K=1");
    std::string whyNot;
    // A line ending after the text is accepted when reading it back.
    EXPECT_EQ(ParseIniEdit(text + "\r\n", &whyNot), odd) << whyNot;

    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"", "an empty line"},
        {"replace section=S key=K", "no such edit: replace"},
        {"add section=S key=K colour=red", "no such field: colour"},
        {"add section=S key=K bold", "no such field: bold"},
        {"add section=S\\x2 key=K", "a bad section= field"},
        {"add section=S\\y20 key=K", "a bad section= field"},
        {"unadd section=S key=K at=-1", "a bad at= field"},
        {"unadd section=S key=K at=12345678901234567890", "a bad at= field"},
        {"unremove-key section=S key=K removed=1", "a bad removed= field"},
        {"unremove-key section=S key=K removed=x,K=V", "a bad removed= field"},
        {"unremove-key section=S key=K removed=1,K=V,a,b", "a bad removed= field"},
    };
    for (const auto& c : bad) {
        // whyNot is reused across the cases, and each refusal must overwrite it with its own
        // reason.
        EXPECT_FALSE(ParseIniEdit(c.text, &whyNot)) << c.text;
        EXPECT_EQ(whyNot, c.why) << c.text;
    }
}

} // namespace
} // namespace lintara
