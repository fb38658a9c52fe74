// The ending on the virtual clock: the order of its pictures, their fade in,
// hold and fade out read back as pixels, the crawl by mouse button, the
// text's restart, leaving with a key (not while a text field has the
// focus), the deadlines it moves on, and the form of its text.
#include "game/ending.h"

#include "core/gamestate.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/text.h"
#include "game/framedriver.h"
#include "playfield/aliens.h"
#include "playfield/player.h"

#include "frontend_scope.h"
#include "loop_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

int TextLines()
{
    int lines = 1;
    for (size_t i = 0; g_endingText[i] != '\0'; ++i) {
        lines += g_endingText[i] == '\n' ? 1 : 0;
    }
    return lines;
}

struct Ending : fixture::LoopTest {
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        for (int i = 1; i <= kEndingPictureCount; ++i) {
            const std::string name = EndingPictureName(i);
            // Full size: a smaller one would be scaled up in every frame.
            pack.Add(name, fixture::SolidPicture(name, kScreenWidth, kScreenHeight, {255, 255, 255, 255}));
        }
        return pack;
    }

    void SetUp() override
    {
        LoopTest::SetUp();
        g_endingPictureIndex = 1;
        g_nowMs = SysGetTicks();
        g_gameState = GS_WARP;
        g_frontEnd.textFieldHasFocus = kFrontEndStandIns.textFieldHasFocus;
        g_clipRect = ClipRect{0, kScreenHeight, 64, kScreenWidth - 64};
    }
    void TearDown() override
    {
        LoopTest::TearDown();
    }

    // Runs the ending; `frame` sees each presented frame (counted from 1)
    // and returns true to press ESC, which is let go 100 ms later.
    static int Run(const std::function<bool(int)>& frame)
    {
        int frames = 0;
        bool pressed = false;
        uint32_t pressedAt = 0;
        s_onDelay = [&](uint64_t ns) {
            if (ns >= kFrameWaitAtLeast) {
                ++frames;
                if (!pressed && frame(frames)) {
                    pressed = true;
                    Hold(GK_ESCAPE, true);
                }
                return;
            }
            if (pressedAt == 0) {
                pressedAt = NowMs();
            }
            if (NowMs() - pressedAt >= 100) {
                Hold(GK_ESCAPE, false);
            }
        };
        PlayEnding();
        s_onDelay = nullptr;
        return frames;
    }

    // The top line's y of the text drawn in this frame (once the hints are
    // gone, the last text drawn is the ending's).
    static int TextTop() { return g_textForProgram.nextLineY - 25 * TextLines(); }

    fixture::FrontEndScope frontEnd_;
};

TEST_F(Ending, ThePicturesFollowFromTheSecondInTheirOrderAndTheLastStays)
{
    std::vector<std::string> shown;
    int last = g_endingPictureIndex;
    int framesOnLast = 0;
    Run([&](int) {
        // Frames of 200 ms: each picture moves on after its fades alone.
        s_now += 184 * kMs;
        if (g_endingPictureIndex != last) {
            last = g_endingPictureIndex;
            shown.emplace_back(g_imageNameBuffer);
        }
        framesOnLast += g_endingPictureIndex == kEndingPictureCount ? 1 : 0;
        return framesOnLast > 200;
    });
    const std::vector<std::string> expected = {"ending_4.jpg", "ending_6.jpg", "ending_3.jpg",  "ending_0.jpg",
                                               "ending_1.jpg", "ending_9.jpg", "ending_7.jpg",  "ending_8.jpg",
                                               "ending_2.jpg", "ending_10.jpg", "ending_11.jpg", "ending_12.jpg"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(g_endingPictureIndex, kEndingPictureCount);
    EXPECT_EQ(g_texEndingPicture, nullptr) << "the picture is released on the way out";
}

TEST_F(Ending, APictureFadesInByOneHoldsUntilFifteenSecondsAndFadesOutByFive)
{
    std::vector<int> red;
    std::vector<uint32_t> at;
    Run([&](int) {
        if (g_endingPictureIndex == 2) {
            red.push_back(Red(400, 300));
            at.push_back(NowMs());
        }
        return g_endingPictureIndex == 3;
    });
    ASSERT_GT(red.size(), 900u);
    // The picture is loaded in the first frame and drawn from the next, at 0.
    size_t i = 0;
    while (i + 1 < red.size() && red[i + 1] <= 1) {
        ++i;
    }
    const size_t rise = i;
    for (; i + 1 < red.size() && red[i + 1] > red[i]; ++i) {
        EXPECT_NEAR(red[i + 1] - red[i], 1, 1) << i;
    }
    EXPECT_NEAR(red[i], 200, 1) << "the peak of the second picture";
    EXPECT_NEAR(static_cast<double>(i - rise), 200.0, 3.0);
    const size_t holdStart = i;
    for (; i + 1 < red.size() && red[i + 1] == red[i]; ++i) {
    }
    EXPECT_NEAR(static_cast<double>(at[i] - at[0]), 15000.0, 40.0) << "held until 15 s after its load";
    EXPECT_GT(i, holdStart + 600);
    size_t steps = 0;
    for (; i + 1 < red.size() && red[i + 1] < red[i]; ++i, ++steps) {
        EXPECT_NEAR(red[i] - red[i + 1], 5, 1) << i;
    }
    EXPECT_NEAR(static_cast<double>(steps), 40.0, 2.0);
}

TEST_F(Ending, TheTextCrawlsHalfAPixelStandsWithTheLeftButtonAndRunsWithTheRight)
{
    struct Phase {
        bool left, right;
        int moved;  // over 40 frames
    };
    const Phase phases[] = {{false, false, -20}, {true, false, 0}, {false, true, -160}, {true, true, -160}};
    const int hintsGone = 8000 / 16 + 2;
    std::vector<int> tops;
    Run([&](int frame) {
        if (frame >= hintsGone) {
            tops.push_back(TextTop());
            const size_t n = (tops.size() - 1) / 40;
            if (n < std::size(phases)) {
                s_mouse.left = phases[n].left;
                s_mouse.right = phases[n].right;
            }
            return tops.size() > 165;
        }
        return false;
    });
    ASSERT_GE(tops.size(), 161u);
    for (size_t n = 0; n < std::size(phases); ++n) {
        SCOPED_TRACE(n);
        // The buttons set after frame 40n + 1 move the text from the next one.
        EXPECT_EQ(tops[40 * n + 41] - tops[40 * n + 1], phases[n].moved);
    }
}

TEST_F(Ending, TheTextStartsAgainFromBelowOnceItHasLeftTheTop)
{
    s_mouse.right = true;
    const int hintsGone = 8000 / 16 + 2;
    int previousNext = 1, restartedTop = 0, restarts = 0;
    Run([&](int frame) {
        if (frame >= hintsGone) {
            if (previousNext < 0) {
                restartedTop = TextTop();
                ++restarts;
            }
            previousNext = g_textForProgram.nextLineY;
        }
        return restarts > 0;
    });
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(restartedTop, kScreenHeight + kEndingCrawlStartBelow);
}

TEST_F(Ending, EscHeldAtTheStartLeavesAfterItsReleaseAndPutsThePlayFieldBack)
{
    g_players[1].shotsInFlight = 7;
    Hold(GK_ESCAPE, true);
    const uint32_t start = NowMs();
    const int frames = Run([](int) { return false; });
    EXPECT_EQ(frames, 0) << "left in the first frame";
    EXPECT_GE(NowMs() - start, 100u) << "once the key was up";
    EXPECT_EQ(g_gameState, GS_ENDING) << "the caller puts its state back";
    EXPECT_EQ(g_clipRect.left, 64);
    EXPECT_EQ(g_clipRect.right, kScreenWidth - 64);
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(g_players[1].shotsInFlight, 0);
    EXPECT_EQ(g_idleDeadline, g_nowMs + 120000);
    EXPECT_EQ(g_nowMs, NowMs());
}

TEST_F(Ending, AFocusedTextFieldKeepsTheKeysFromLeaving)
{
    static bool focused = true;
    focused = true;
    g_frontEnd.textFieldHasFocus = [] { return focused; };
    Hold(GK_ESCAPE, true);
    const int frames = Run([](int frame) {
        if (frame == 30) {
            focused = false;
        }
        return false;
    });
    EXPECT_EQ(frames, 30);
}

TEST_F(Ending, EveryRunningDeadlineIsMovedOnByTheEndingsTime)
{
    const uint32_t start = g_nowMs;
    g_players[0].shieldUntil = start + 5000;
    g_frameDriverForProgram.timeTrialEndMs = start + 7000;
    g_aliensForGame.getReadyEndMs = kDeadlineOff;
    Run([](int frame) {
        s_now += 984 * kMs;  // frames of a second
        return frame == 60;
    });
    EXPECT_GT(g_nowMs - start, 60000u);
    EXPECT_EQ(g_players[0].shieldUntil - g_nowMs, 5000u);
    EXPECT_EQ(g_frameDriverForProgram.timeTrialEndMs - g_nowMs, 7000u);
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, kDeadlineOff) << "an off deadline stays off";
}

TEST(EndingText, HasTheFormTheCrawlNeedsAndAGlyphForEveryCharacter)
{
    ASSERT_GT(std::strlen(g_endingText), 0u);
    EXPECT_EQ(g_endingText[0], '|') << "every line centred";
    const std::string text(g_endingText);
    size_t lineStart = 0;
    int lines = 0, empty = 0;
    while (lineStart <= text.size()) {
        const size_t end = std::min(text.find('\n', lineStart), text.size());
        const std::string line = text.substr(lineStart, end - lineStart);
        ++lines;
        empty += line.empty() ? 1 : 0;
        EXPECT_LE(line.size(), 77u) << line;
        lineStart = end + 1;
    }
    EXPECT_GT(empty, lines / 2) << "paragraphs and sections are set off by empty lines";
    // More than five minutes at half a pixel a frame, 62.5 frames a second:
    // long enough for the story and the credits under the whole slideshow.
    const double minutes = (lines * 25.0 + kScreenHeight + kEndingCrawlStartBelow) / 0.5 / 62.5 / 60.0;
    EXPECT_GT(minutes, 5.0);
    EXPECT_NE(text.find("Brelomatics"), std::string::npos) << "the credits name the makers";

    // The sheet the data builder paints is 741 x 48.
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == ' ') {
            continue;
        }
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!(),-.:;?", c) != nullptr;
        ASSERT_TRUE(allowed) << "character " << c << " at " << i;
        const int glyph = EndFontGlyphIndex(c);
        EXPECT_TRUE(glyph != 0 || c == 'A') << "no glyph for " << c;
        const EndFontGlyph& g = EndFontGlyphAt(glyph);
        EXPECT_LE(g.x + g.w, 741);
        EXPECT_LE(g.y + g.h, 48);
    }
}

TEST(EndingText, NamesEveryPictureAndItsPeakAndNothingOutsideTheThirteen)
{
    EXPECT_STREQ(EndingPictureName(1), "ending_5.jpg");
    EXPECT_EQ(EndingPicturePeak(1), 220);
    EXPECT_STREQ(EndingPictureName(13), "ending_12.jpg");
    EXPECT_EQ(EndingPicturePeak(13), 50);
    EXPECT_EQ(EndingPictureName(0), nullptr);
    EXPECT_EQ(EndingPictureName(14), nullptr);
    EXPECT_EQ(EndingPicturePeak(14), 0);
}

}  // namespace
