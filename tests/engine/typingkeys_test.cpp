/*
 * Checks the typing-key helpers against a fake keyboard. SetUp hands the platform layer an array
 * indexed by SDL scancode and a key lookup that answers 0 for every code, and TearDown takes both
 * away again. A test holds a game key by setting the array entry at that key's default scancode.
 * The tests cover the character each game key types, the scan order and padded name written by
 * PollNameableKey, and which latches RearmTypingKeys sets.
 */
#include "engine/typingkeys.h"

#include "platform/input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct TypingKeys : ::testing::Test {
    bool keys[SDL_SCANCODE_COUNT] = {};
    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }
    // Goes through kDefaultKeyScancodes, so a test names game keys rather than scancodes; the
    // reference lets the same call press or release a key.
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
};

TEST_F(TypingKeys, EachKeyTypesItsCharacterAndOthersNothing)
{
    struct Case {
        int key;
        char c;
    };
    // The cases cover the ends of each range: the keypad digits type the same characters as the
    // top-row digits, keys with no character type 0, and -1 and kGameKeyCount fall just outside
    // the valid keys on either side.
    const Case cases[] = {{GK_A, 'A'},    {GK_Z, 'Z'},     {GK_0, '0'},       {GK_9, '9'},  {GK_KP_0, '0'},
                          {GK_KP_9, '9'}, {GK_SPACE, ' '}, {GK_RETURN, 0},    {GK_LEFT, 0}, {GK_KP_PLUS, 0},
                          {GK_TAB, 0},    {-1, 0},         {kGameKeyCount, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeToChar(c.key), c.c) << c.key;
    }
}

TEST_F(TypingKeys, ThePollFindsTheFirstHeldKeyOfTheScanOrder)
{
    PollNameableKey();
    EXPECT_EQ(g_typingKeysForProgram.polledKey, -1);

    Key(GK_SPACE) = true;
    Key(GK_KP_3) = true;
    Key(GK_B) = true;
    PollNameableKey();
    EXPECT_EQ(g_typingKeysForProgram.polledKey, GK_B) << "letters come before the keypad and space";
    // The name is padded with blanks to a fixed 13 characters: "B" plus 12 spaces.
    EXPECT_EQ(std::string(g_typingKeysForProgram.keyNameBuffer), "B            ");

    Key(GK_7) = true;
    PollNameableKey();
    EXPECT_EQ(g_typingKeysForProgram.polledKey, GK_7) << "digits come first";

    Key(GK_7) = Key(GK_B) = false;
    PollNameableKey();
    EXPECT_EQ(g_typingKeysForProgram.polledKey, GK_KP_3);
    EXPECT_EQ(std::string(g_typingKeysForProgram.keyNameBuffer), "NUMPAD 3     ");

    Key(GK_KP_3) = false;
    Key(GK_RSHIFT) = true;
    PollNameableKey();
    EXPECT_EQ(g_typingKeysForProgram.polledKey, GK_RSHIFT) << "shift before space";
    EXPECT_EQ(std::string(g_typingKeysForProgram.keyNameBuffer), "RIGHT SHIFT  ");
}

TEST_F(TypingKeys, RearmingTouchesOnlyTheTypingKeys)
{
    // Every latch is cleared first, so a 1 afterwards can only have come from RearmTypingKeys.
    for (int key = 0; key < kGameKeyCount; ++key) {
        g_keyLatches[key] = 0;
    }
    RearmTypingKeys();
    EXPECT_EQ(g_keyLatches[GK_Q], 1);
    EXPECT_EQ(g_keyLatches[GK_KP_5], 1);
    EXPECT_EQ(g_keyLatches[GK_SPACE], 1);
    EXPECT_EQ(g_keyLatches[GK_RETURN], 0);
    EXPECT_EQ(g_keyLatches[GK_ESCAPE], 0);
}

}  // namespace
