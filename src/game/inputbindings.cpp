/*
 * Names, summarises, de-duplicates and exchanges the two players' control bindings, working on
 * g_settings directly. GetInputName writes into the shared key-name buffer of
 * g_typingKeysForProgram and TrimmedName copies a blank-stripped piece of it out, so
 * FormatPlayerInputSummary must copy each name before the next lookup overwrites the buffer.
 * SwapPlayerInputs exchanges the bindings, puts the controls page up and then lets
 * StoreBindingsInPlayingProfile decide whether the profile gets the new settings.
 */
#include "game/inputbindings.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/strings.h"
#include "engine/typingkeys.h"
#include "game/endgame.h"
#include "persist/profiles.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

InputBindingsForProgram g_inputBindingsForProgram{};
void ResetInputBindingsForProgram() { g_inputBindingsForProgram = InputBindingsForProgram{}; }

namespace {

// The controls page stays up 15 s after a swap, longer than the kInputSummaryMs deadline set with
// it.
constexpr int kSwapPageMs = 15000;
constexpr int kBoundPlayers = 2;

bool BoundPlayer(int player) { return player >= 0 && player < kBoundPlayers; }

// Replaces every later entry equal to an earlier one; true when one was.
template <size_t N>
bool ReplaceRepeats(const std::array<int32_t*, N>& bindings, int32_t replacement)
{
    // Each later entry is compared with every earlier one: with left=A, up=B, fire=A only fire is
    // replaced and the result is true. An earlier entry is never changed, so the array's order
    // decides who keeps a binding.
    bool replaced = false;
    for (size_t later = 1; later < N; ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (*bindings[later] == *bindings[earlier]) {
                *bindings[later] = replacement;
                replaced = true;
            }
        }
    }
    return replaced;
}

// The name without its padding, into out.
void TrimmedName(bool joystick, int32_t code, char* out, size_t size)
{
    // The copy below strips leading and trailing blanks, so the padded "UNDEFINED    " comes out
    // as "UNDEFINED"; snprintf cuts anything longer than size.
    GetInputName(joystick, code);
    const char* start = g_typingKeysForProgram.keyNameBuffer;
    while (*start == ' ') {
        ++start;
    }
    size_t length = std::strlen(start);
    while (length > 0 && start[length - 1] == ' ') {
        --length;
    }
    std::snprintf(out, size, "%.*s", static_cast<int>(length), start);
}

bool IsSteeringKey(int player, int key)
{
    // Six keys count; the pause, profile and spare keys are not steering keys for the hot-key
    // test.
    const auto p = static_cast<size_t>(player);
    const Settings& s = g_settings;
    return key == s.leftKey[p] || key == s.rightKey[p] || key == s.downKey[p] || key == s.upKey[p] ||
           key == s.fireKey[p] || key == s.rocketKey[p];
}

}  // namespace

void GetInputName(bool joystick, int32_t code)
{
    if (joystick) {
        const auto mask = static_cast<uint32_t>(code);
        // Buttons 16 to 32 too: every button the game reads can be bound, so each one shows its name.
        if (std::popcount(mask) == 1) {
            // The position of the single set bit plus one is the button number: mask 0x8 (bit 3)
            // names "BUTTON 4", bit 31 names "BUTTON 32".
            const unsigned button = static_cast<unsigned>(std::countr_zero(mask)) % 32u + 1u;
            std::snprintf(g_typingKeysForProgram.keyNameBuffer, sizeof g_typingKeysForProgram.keyNameBuffer,
                          "BUTTON %u", button);
        } else {
            // Mask 0 and any mask with several bits, kUndefinedButtonMask with all 32 bits among
            // them, give UNDEFINED.
            std::snprintf(g_typingKeysForProgram.keyNameBuffer, sizeof g_typingKeysForProgram.keyNameBuffer,
                          "UNDEFINED");
        }
        return;
    }
    // When NameNameableKey returns false the buffer gets the padded UNDEFINED; otherwise it holds
    // what that call left there.
    if (!NameNameableKey(code)) {
        std::snprintf(g_typingKeysForProgram.keyNameBuffer, sizeof g_typingKeysForProgram.keyNameBuffer,
                      "UNDEFINED    ");
    }
}

void FormatPlayerInputSummary(int player)
{
    if (!BoundPlayer(player)) {
        g_textBuffer[0] = '\0';
        return;
    }
    const auto p = static_cast<size_t>(player);
    // A joystick player steers with the stick, so left and right keep these axis labels and only
    // the fire and rocket masks are looked up.
    char left[kKeyNameSize] = "X AXIS LEFT";
    char right[kKeyNameSize] = "X AXIS RIGHT";
    char fire[kKeyNameSize];
    char rocket[kKeyNameSize];
    if (g_settings.inputDevice[p] == INPUT_KEYBOARD) {
        TrimmedName(false, g_settings.leftKey[p], left, sizeof left);
        TrimmedName(false, g_settings.rightKey[p], right, sizeof right);
        TrimmedName(false, g_settings.fireKey[p], fire, sizeof fire);
        TrimmedName(false, g_settings.rocketKey[p], rocket, sizeof rocket);
    } else {
        TrimmedName(true, g_settings.joyFireButton[p], fire, sizeof fire);
        TrimmedName(true, g_settings.joyRocketButton[p], rocket, sizeof rocket);
    }
    std::snprintf(g_textBuffer, sizeof g_textBuffer, "PL%d: MOVE LEFT:%s   MOVE RIGHT:%s   FIRE:%s   FIRE2:%s",
                  player + 1, left, right, fire, rocket);
}

void ResolveInputConflicts(int player)
{
    // Cleared first, so an unbound player or a check that finds no repeat leaves the flag at 0.
    g_inputBindingsForProgram.inputConflict = 0;
    if (!BoundPlayer(player)) {
        return;
    }
    const auto p = static_cast<size_t>(player);
    Settings& s = g_settings;
    if (s.inputDevice[p] == INPUT_KEYBOARD) {
        // Movement comes first and the spare key last, so a clash always costs the later binding
        // in this order.
        const std::array<int32_t*, 9> keys = {&s.leftKey[p],   &s.rightKey[p], &s.upKey[p],
                                              &s.downKey[p],   &s.fireKey[p],  &s.rocketKey[p],
                                              &s.pauseKey[p],  &s.profileKey[p], &s.spareKey[p]};
        g_inputBindingsForProgram.inputConflict = ReplaceRepeats(keys, kConflictReplacementKey) ? 1 : 0;
        return;
    }
    // Only the five button masks are checked; a repeat becomes kUndefinedButtonMask and shows as
    // UNDEFINED.
    const std::array<int32_t*, 5> masks = {&s.joyFireButton[p], &s.joyRocketButton[p], &s.joyPauseButton[p],
                                           &s.joyProfileButton[p], &s.joySpareButton[p]};
    g_inputBindingsForProgram.inputConflict = ReplaceRepeats(masks, kUndefinedButtonMask) ? 1 : 0;
}

void ExchangePlayerBindings()
{
    Settings& s = g_settings;
    // Each listed setting holds one value per player; only entries 0 and 1 are swapped, and
    // settings not listed stay where they are.
    for (int32_t(*field)[4] : {&s.inputDevice, &s.leftKey, &s.rightKey, &s.upKey, &s.downKey, &s.fireKey,
                               &s.rocketKey, &s.spareKey, &s.pauseKey, &s.profileKey, &s.joyFireButton,
                               &s.joyRocketButton, &s.joySpareButton, &s.joyPauseButton, &s.joyProfileButton}) {
        std::swap((*field)[0], (*field)[1]);
    }
}

void StoreBindingsInPlayingProfile()
{
    // The profile is written only when ProfileGameEnded() returns true; otherwise the change lives
    // in g_settings alone.
    if (ProfileGameEnded()) {
        StoreSettingsInProfile(g_currentProfile);
    }
}

void SwapPlayerInputs()
{
    // The exchange comes first so the controls page already lists the swapped bindings.
    ExchangePlayerBindings();
    g_attractCycleForProgram.page = kControlsPage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = kSwapPageMs;
    g_inputBindingsForProgram.inputSummaryUntil = g_nowMs + kInputSummaryMs;
    StoreBindingsInPlayingProfile();
}

bool IsHotkeyFree(int gameKey)
{
    // Player 0's keys count whenever that player uses the keyboard, in any mode.
    if (g_settings.inputDevice[0] == INPUT_KEYBOARD && IsSteeringKey(0, gameKey)) {
        return false;
    }
    const bool twoPlayers =
        g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER;
    // Player 1's keys block a hot key only in the two-player modes and only for a keyboard player.
    if (!twoPlayers || g_settings.inputDevice[1] != INPUT_KEYBOARD) {
        return true;
    }
    return !IsSteeringKey(1, gameKey);
}
