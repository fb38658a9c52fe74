/*
 * Fills the three play-field message buffers and sets their deadlines. The texts and the centre
 * style are kept for the whole program, while the deadlines are reset per game, so
 * ResetMessagesForGame alone hides every message.
 */
#include "core/messages.h"

#include "core/gamestate.h"

#include <cstdio>

MessagesForProgram g_messagesForProgram{};
void ResetMessagesForProgram() { g_messagesForProgram = MessagesForProgram{}; }

MessagesForGame g_messagesForGame;

void ResetMessagesForGame() { g_messagesForGame = MessagesForGame{}; }

namespace {

void Show(char (&buffer)[kMessageSize], Deadline& until, const char* text, uint32_t ms)
{
    // With "%s", snprintf cuts the text to 79 characters plus the end mark. A null text is stored
    // as an empty message.
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    until = g_nowMs + ms;
}

}  // namespace

void ShowCentreMessage(const char* text, int style, uint32_t ms)
{
    g_messagesForProgram.centreMessageStyle = style;
    Show(g_messagesForProgram.centreMessage, g_messagesForGame.centreMessageUntil, text, ms);
}

void ShowBlinkMessage(const char* text, uint32_t ms)
{
    Show(g_messagesForProgram.blinkMessage, g_messagesForGame.blinkMessageUntil, text, ms);
}

void ShowHotkeyMessage(const char* text, uint32_t ms)
{
    Show(g_messagesForProgram.hotkeyMessage, g_messagesForGame.hotkeyMessageUntil, text, ms);
}
