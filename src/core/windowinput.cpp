#include "core/windowinput.h"

int g_pressedWindow = -1;
int g_pressedButtonId = -1;
int g_pressedLinkId = -1;
int g_clickedWindow = -1;
int g_clickedButtonId = -1;
int g_clickedLinkId = -1;
int g_pressTracked = 0;
unsigned char g_pressOverWindow = 0;
unsigned char g_lampTooltipLatch = 0;
unsigned char g_medalTooltipLatch = 0;
unsigned char g_linkHovered = 0;
int g_menuClickedId = -1;
int g_uiNextX = 0;
int g_lampUnlitCount = 0;

void ReleaseWindowPressLatches()
{
    g_medalTooltipLatch = 0;
    g_lampTooltipLatch = 0;
    g_linkHovered = 0;
    g_pressTracked = 0;
}
