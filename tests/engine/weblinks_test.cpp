#include "engine/weblinks.h"
#include "engine/debuglog.h"
#include "platform/system.h"

#include "log_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A game's folder whose data folder holds the shipped help pages.
class WebLinks : public ::testing::Test {
protected:
    fs::path data;
    void SetUp() override
    {
        data = fs::path(getenv("HOME")) / "game dir" / "data";
        fs::create_directories(data / "web");
        for (const char* page : {"faq.html", "help.html", "manual.html"}) {
            std::ofstream(data / "web" / page) << "<html></html>";
        }
        SysSetDataFolderForTesting((data.parent_path().string() + "/").c_str());
    }
    void TearDown() override { SysSetDataFolderForTesting(nullptr); }

    std::string FileAddress(const char* page)
    {
        // The space in the folder name is percent-encoded.
        std::string path = (data / "web" / page).string();
        std::string encoded;
        for (char c : path) {
            encoded += c == ' ' ? std::string("%20") : std::string(1, c);
        }
        return "file://" + encoded;
    }
};

TEST_F(WebLinks, TheFaqAddressInAnyDressMapsToTheShippedPage)
{
    const std::string want = FileAddress("faq.html");
    for (const char* address :
         {"HTTPS://WWW.Brelomatics.COM/Valkoren/FAQ.html/?lang=en&x=1", "http://brelomatics.com/valkoren/faq.html",
          "www.brelomatics.com/valkoren/faq.html", "brelomatics.com/valkoren/faq.html//"}) {
        EXPECT_EQ(MapWebLink(address), want) << address;
    }
    EXPECT_EQ(MapWebLink(WebLinkAddress(WEBLINK_HELP)), FileAddress("help.html"));
    EXPECT_EQ(MapWebLink(WebLinkAddress(WEBLINK_MANUAL)), FileAddress("manual.html"));
}

TEST_F(WebLinks, EveryEntryMapsFromItsAddressAndItsNormalisedForm)
{
    for (int i = 0; i < kWebLinkCount; ++i) {
        const WebLinkRecord& link = kMaker.links[i];
        const std::string mapped = MapWebLink(link.address);
        if (link.copyInDataFolder) {
            EXPECT_EQ(mapped, FileAddress(fs::path(link.copy).filename().c_str())) << link.address;
        } else {
            EXPECT_EQ(mapped, link.copy) << link.address;
        }
        std::string dressed = std::string("Http://WWW.") + link.normalised + "/?from=menu";
        for (char& c : dressed) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(MapWebLink(dressed.c_str()), mapped) << dressed;
    }
    EXPECT_STREQ(kMakerNotice, kMaker.notice);
}

TEST_F(WebLinks, OtherAddressesComeBackUnchanged)
{
    const char* others[] = {
        "https://example.org/scores?page=2",
        "http://brelomatics.community/valkoren/faq.html",  // only starts like the maker's domain
        "mailto:someone@example.org",
        "",
    };
    for (const char* address : others) {
        EXPECT_EQ(MapWebLink(address), address) << address;
    }
    // Any other page on the maker's domain leads to the game's home page.
    EXPECT_STREQ(MapWebLink("https://www.brelomatics.com/old/page.php?id=3"), kMaker.gameHomePage);
    EXPECT_STREQ(MapWebLink("brelomatics.com:8080/x"), kMaker.gameHomePage);
}

TEST_F(WebLinks, AMissingShippedPageFallsBackToTheHomePage)
{
    fs::remove(data / "web" / "faq.html");
    EXPECT_STREQ(MapWebLink(WebLinkAddress(WEBLINK_FAQ)), kMaker.gameHomePage);
    EXPECT_STREQ(WebLinkAddress(-1), kMaker.gameHomePage);
    EXPECT_STREQ(WebLinkAddress(kWebLinkCount), kMaker.gameHomePage);
}

}  // namespace

namespace {

std::string s_handedToBrowser;

// The look-up the game makes, from the executable's own folder: the test
// program sits beside the game, and the pages the build shipped into its
// data folder are the ones handed to the browser.
TEST(WebLinksFromTheBuild, HelpFaqAndManualOpenThePagesShippedBesideTheGame)
{
    SysSetDataFolderForTesting(nullptr);
    const fs::path shipped = fs::path(VALKOREN_TEST_DATA_DIR) / "web";
    const struct {
        int entry;
        const char* page;
    } pages[] = {{WEBLINK_HELP, "help.html"}, {WEBLINK_FAQ, "faq.html"}, {WEBLINK_MANUAL, "manual.html"}};
    for (const auto& p : pages) {
        const fs::path page = shipped / p.page;
        ASSERT_TRUE(fs::exists(page)) << page << ": the build ships it";
        const std::string mapped = MapWebLink(WebLinkAddress(p.entry));
        ASSERT_EQ(mapped.rfind("file://", 0), 0u) << mapped << " is not the shipped page";
        EXPECT_TRUE(fs::equivalent(mapped.substr(7), page)) << mapped;
    }
}

// Without a browser the page's address, what was tried and why it failed
// stand on one log line; with one, the mapped address is what it gets.
TEST_F(WebLinks, APageNoBrowserTakesIsRefusedWithOneLogLine)
{
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    EXPECT_FALSE(OpenWebLink(WebLinkAddress(WEBLINK_HELP)));
    const std::string log = fixture::DebugLogText();
    EXPECT_EQ(fixture::CountOccurrences(log, "ERROR: Could not start the web browser (xdg-open) for " +
                                                 FileAddress("help.html") + ": no browser took the page\n"),
              1)
        << log;
    EXPECT_EQ(fixture::CountOccurrences(log, "\n"), 2) << "the banner and that one line";

    SysSetOpenURLForTesting([](const char* address) {
        s_handedToBrowser = address;
        return true;
    });
    EXPECT_TRUE(OpenWebLink(WebLinkAddress(WEBLINK_FAQ)));
    EXPECT_EQ(s_handedToBrowser, FileAddress("faq.html"));
    EXPECT_EQ(fixture::DebugLogText(), log) << "nothing logged";
    SysSetOpenURLForTesting([](const char*) { return false; });
    EXPECT_FALSE(OpenWebLink(nullptr));
}

}  // namespace
