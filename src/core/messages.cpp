#include "core/messages.h"

#include "core/gamestate.h"

#include <cstdio>

char g_hotkeyMessage[kMessageSize] = {};
char g_blinkMessage[kMessageSize] = {};
char g_centreMessage[kMessageSize] = {};
int32_t g_centreMessageStyle = 0;
int32_t g_blinkMessagePhase = 0;
Deadline g_blinkMessageToggleMs = kDeadlineOff;

MessagesForGame g_messagesForGame;

void ResetMessagesForGame() { g_messagesForGame = MessagesForGame{}; }

namespace {

void Show(char (&buffer)[kMessageSize], Deadline& until, const char* text, uint32_t ms)
{
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    until = g_nowMs + ms;
}

}  // namespace

void ShowCentreMessage(const char* text, int style, uint32_t ms)
{
    g_centreMessageStyle = style;
    Show(g_centreMessage, g_messagesForGame.centreMessageUntil, text, ms);
}

void ShowBlinkMessage(const char* text, uint32_t ms)
{
    Show(g_blinkMessage, g_messagesForGame.blinkMessageUntil, text, ms);
}

void ShowHotkeyMessage(const char* text, uint32_t ms)
{
    Show(g_hotkeyMessage, g_messagesForGame.hotkeyMessageUntil, text, ms);
}
