/*
 * Tests the pack reader: an archive in tar layout built by PackBuilder is opened from a file or
 * from memory and indexed, and its members are read by name through SysReadFile, SysReadFileInto
 * and SysFileExists. Names the pack lacks are looked up on disk under the folder set by
 * SysSetDataFolderForTesting. The cases cover the header fields the index parses (prefix, type and
 * octal size), case-insensitive whole-name matching, members whose data cannot be read, keeping
 * disk reads inside the data folder, partial copies into a buffer, and an index of more than a
 * thousand entries.
 */
#include "platform/pack.h"
#include "platform/system.h"

#include "pack_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::Header;
using fixture::PackBuilder;

// Creates a folder under $HOME for the test's files and returns it; anything already in it is
// kept.
fs::path TestFolder(const char* name)
{
    const fs::path dir = fs::path(getenv("HOME")) / name;
    fs::create_directories(dir);
    return dir;
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returns a member's bytes, or "<null>" when SysReadFile finds nothing. size starts at 99 so that
// a read which never sets it gives a wrong length, and the byte just past the data must be a NUL
// terminator.
std::string ReadAll(const char* name, bool* found = nullptr)
{
    size_t size = 99;
    SysFileBuffer data = SysReadFile(name, &size);
    if (found) {
        *found = data != nullptr;
    }
    if (!data) {
        return "<null>";
    }
    EXPECT_EQ(data[size], '\0') << name << ": the contents end in a NUL";
    return std::string(reinterpret_cast<const char*>(data.get()), size);
}

// One archive with every kind of header the reader must understand.
PackBuilder MainFixture()
{
    PackBuilder pack;
    Header folder;
    // A type '5' entry is a directory and is not indexed as a member.
    folder.name = "Data/";
    folder.type = '5';
    pack.Add(folder, "");

    Header prefixed;
    // With the ustar magic present, prefix and name are joined with a '/' into Data/Abcd_3.TGA.
    prefixed.prefix = "Data";
    prefixed.name = "Abcd_3.TGA";
    pack.Add(prefixed, "font sheet");

    // Without the ustar magic the prefix field means nothing.
    Header oldStyle;
    oldStyle.prefix = "ignored";
    oldStyle.name = "plain.txt";
    oldStyle.ustarMagic = false;
    pack.Add(oldStyle, "old style");

    // Two names that differ only in case; lookup ignores case, so the first one wins, yet both are
    // counted in the index.
    pack.Add("dup.txt", "first");
    pack.Add("DUP.TXT", "second");

    Header link;
    link.name = "link.txt";
    // A type '2' link entry is not indexed as a member.
    link.type = '2';
    pack.Add(link, "");

    // An extended header with data of its own: skipped, its data stepped over.
    Header pax;
    pax.name = "pax";
    pax.type = 'x';
    // 600 bytes of data fill two 512-byte blocks, which the reader must step over to reach the
    // next header.
    pack.Add(pax, std::string(600, 'x'));

    Header padded;  // "00000001750 ": 1000
    padded.name = "thousand.bin";
    // Octal 1750 is 1*512 + 7*64 + 5*8 = 1000, and the trailing blank ends the number.
    padded.sizeField = "00000001750 ";
    pack.Add(padded, std::string(1000, 'k'));

    Header blanks;  // "   1750": leading blanks are not skipped, so 0
    blanks.name = "blanks.bin";
    blanks.sizeField = "   1750";
    pack.Add(blanks, "");

    Header twelve;  // twelve digits and no terminator before the next field
    twelve.name = "twelve.bin";
    // Octal 12 is 10, matching the ten-byte data; the field has no terminator, so parsing must
    // stop after its twelve characters instead of running on into the all-sevens mtime field.
    twelve.sizeField = "000000000012";
    twelve.mtimeField = "77777777777";
    pack.Add(twelve, "ten bytes!");

    pack.Add("empty.bin", "");

    // The longest name a header can hold: 155 + '/' + 100, none terminated.
    Header longest;
    longest.prefix = std::string(155, 'p');
    longest.name = std::string(99, 'n') + "N";
    pack.Add(longest, "long");

    pack.Add("after.txt", "still indexed");
    // A cut-off header ends the index; what came before stays usable.
    pack.Raw(std::string(100, 'z'));
    return pack;
}

TEST(Pack, IndexesAndLooksUpMembersOfTheFixture)
{
    const fs::path dir = TestFolder("pack-main");
    MainFixture().WriteTo(dir / "valkoren.pac");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
    SysOpenPack((dir / "valkoren.pac").c_str());

    const std::string longName = std::string(155, 'p') + "/" + std::string(99, 'n') + "N";
    struct Case {
        std::string name;
        std::string want;  // "<null>" when not found
    };
    const Case cases[] = {
        {"data/abcd_3.tga", "font sheet"},  // prefix and name, any case
        {"DATA/ABCD_3.TGA", "font sheet"},
        {"abcd_3.tga", "<null>"},  // the folder part is part of the name
        {"plain.txt", "old style"},
        {"ignored/plain.txt", "<null>"},
        {"dup.txt", "first"},  // the first of two duplicates wins
        {"Dup.Txt", "first"},
        {"thousand.bin", std::string(1000, 'k')},
        {"blanks.bin", ""},
        {"twelve.bin", "ten bytes!"},
        {"empty.bin", ""},
        {longName, "long"},
        {"after.txt", "still indexed"},
        {"Data/", "<null>"},  // directories and links are not members
        {"link.txt", "<null>"},
        {"pax", "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.name.c_str()), c.want) << c.name;
    }
    // Ten members are indexed: the prefixed file, plain.txt, both duplicates, thousand.bin,
    // blanks.bin, twelve.bin, empty.bin, the longest name and after.txt; the directory, link and
    // pax entries are left out.
    EXPECT_EQ(g_packEntryCount, 10);
    SysSetDataFolderForTesting(nullptr);
}

TEST(Pack, NamesMatchWholeWithoutRegardToCaseBeyondAsciiToo)
{
    const fs::path dir = TestFolder("pack-case");
    PackBuilder pack;
    // level_01.lvd and Level_012.lvd share a prefix, so a lookup must match the whole name.
    pack.Add("level_01.lvd", "one");
    pack.Add("Level_012.lvd", "twelve");
    pack.Add(
        "\xC3\x84rger/Stra\xC3\x9F"
        "e.txt",
        "umlaut");                         // "Ärger/Straße.txt"
    pack.Add("k\xC3\xA9y.txt", "accent");  // "kéy.txt"
    pack.End().WriteTo(dir / "valkoren.pac");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
    SysOpenPack((dir / "valkoren.pac").c_str());
    struct Case {
        const char* name;
        const char* want;
    };
    // Case is ignored for the encoded non-ASCII letters too, in both directions; the last case
    // differs by one letter and must not match.
    const Case cases[] = {
        {"LEVEL_01.LVD", "one"},
        {"level_012.lvd", "twelve"},
        {"level_01.lv", "<null>"},  // a name is matched whole, never as a prefix
        {"level_01.lvdx", "<null>"},
        {"\xC3\xA4rger/STRA\xC3\x9F"
         "E.TXT",
         "umlaut"},                    // "ärger/STRAßE.TXT"
        {"K\xC3\x89Y.TXT", "accent"},  // "KÉY.TXT"
        {"k\xC3\xA9z.txt", "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.name), c.want) << c.name;
    }
    SysSetDataFolderForTesting(nullptr);
}

TEST(Pack, MemberThatCannotBeReadIsNotLookedForOnDisk)
{
    const fs::path dir = TestFolder("pack-cut");
    // Loose files of the same names that must not be read.
    WriteFile(dir / "cut.bin", "from disk");
    WriteFile(dir / "huge.bin", "from disk");
    WriteFile(dir / "loose.txt", "loose file");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());

    struct Case {
        const char* what;
        const char* broken;  // the member that cannot be read
        std::string archive;
    };
    Header cut;
    cut.name = "cut.bin";
    Header huge;
    huge.name = "huge.bin";
    huge.sizeField = "77777777777";  // 8 GiB in an archive of a few blocks
    // cut.bin's header claims 2000 bytes but only 700 follow, and huge.bin claims far more than
    // the archive holds; in both cases ok.txt, indexed before it, stays readable.
    const Case cases[] = {
        {"data cut short", "cut.bin",
         PackBuilder().Add("ok.txt", "fine").Raw(fixture::HeaderBlock(cut, 2000)).Raw(std::string(700, 'c')).Bytes()},
        {"size beyond the file", "huge.bin", PackBuilder().Add("ok.txt", "fine").Add(huge, "tiny").End().Bytes()},
    };
    for (const Case& c : cases) {
        SysOpenPackFromMemory(c.archive.data(), c.archive.size());
        EXPECT_EQ(ReadAll("ok.txt"), "fine") << c.what;
        // The name is still in the index, so SysFileExists is true even though reading it fails.
        EXPECT_TRUE(SysFileExists(c.broken)) << c.what;
        EXPECT_EQ(ReadAll(c.broken), "<null>") << c.what;
        EXPECT_EQ(ReadAll("loose.txt"), "loose file") << c.what << ": a name the pack lacks comes from disk";
        char buffer[4] = {'-', '-', '-', '-'};
        EXPECT_FALSE(SysReadFileInto(c.broken, buffer, 4)) << c.what;
        EXPECT_EQ(std::string(buffer, 4), "----") << c.what << ": a failed read leaves the buffer alone";
    }
    SysClosePack();
    SysSetDataFolderForTesting(nullptr);
}

TEST(Pack, DiskFallbackStaysInTheGameFolder)
{
    // The game folder sits one level down, so outside.txt lies just beyond it and can be reached
    // only through .. or an absolute path.
    const fs::path dir = TestFolder("pack-disk/game");
    WriteFile(dir / "loose.txt", "loose file");
    WriteFile(dir / "sub/inner.txt", "inner");
    WriteFile(dir.parent_path() / "outside.txt", "outside");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
    // A pack that cannot be opened leaves an empty index, so every read goes to disk.
    SysOpenPack((dir / "no-such.pac").c_str());  // a missing pack: disk only
    EXPECT_EQ(g_packEntryCount, 0);

    struct Case {
        std::string name;
        std::string want;
        bool exists;
    };
    // Relative paths inside the folder are read; a path that climbs out with .., an absolute path
    // or an empty name reads nothing and does not exist, even though the file is there.
    const Case cases[] = {
        {"loose.txt", "loose file", true},
        {"sub/inner.txt", "inner", true},
        {"missing.txt", "<null>", false},
        {"../outside.txt", "<null>", false},
        {"sub/../../outside.txt", "<null>", false},
        {(dir.parent_path() / "outside.txt").string(), "<null>", false},
        {"", "<null>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.name.c_str()), c.want) << c.name;
        EXPECT_EQ(SysFileExists(c.name.c_str()), c.exists) << c.name;
    }
    SysSetDataFolderForTesting(nullptr);
}

TEST(Pack, ReadIntoCopiesWhatFitsAndKeepsTheRest)
{
    // A ten-byte member is copied into a 16-byte buffer of dots at several capacities: at most
    // capacity bytes are copied, never more than the member holds, and the rest of the buffer is
    // left alone. The lookup ignores case.
    const std::string archive = PackBuilder().Add("ten.bin", "0123456789").End().Bytes();
    SysOpenPackFromMemory(archive.data(), archive.size());
    struct Case {
        unsigned capacity;
        std::string want;
    };
    const Case cases[] = {{4, "0123............"}, {10, "0123456789......"}, {16, "0123456789......"}};
    for (const Case& c : cases) {
        std::string buffer(16, '.');
        ASSERT_TRUE(SysReadFileInto("TEN.BIN", buffer.data(), c.capacity));
        EXPECT_EQ(buffer, c.want) << c.capacity;
    }
    std::string buffer(4, '.');
    // A name found neither in the pack nor on disk fails and leaves the buffer unchanged.
    EXPECT_FALSE(SysReadFileInto("absent.bin", buffer.data(), 4));
    EXPECT_EQ(buffer, "....");
    SysClosePack();
}

TEST(Pack, IndexGrowsPastItsFirstThousandMembers)
{
    PackBuilder pack;
    // 1025 members force the index beyond a thousand entries; SysOpenPackFromMemory returns the
    // number of members indexed, and both the first and the last must still be found.
    for (int i = 0; i < 1025; ++i) {
        pack.Add("m" + std::to_string(i), std::to_string(i));
    }
    const std::string archive = pack.End().Bytes();
    EXPECT_EQ(SysOpenPackFromMemory(archive.data(), archive.size()), 1025);
    EXPECT_EQ(ReadAll("m0"), "0");
    EXPECT_EQ(ReadAll("m1023"), "1023");
    EXPECT_EQ(ReadAll("m1024"), "1024");
    SysClosePack();
}

}  // namespace
