#include "core/settings.h"

Settings g_settings{};

int g_alienGfxLimit = 0;
int g_sparkBudget = 0;
uint8_t g_showPresets = 0;

void ResetSettingsForProgram()
{
    g_settings = Settings{};
    g_alienGfxLimit = 0;
    g_sparkBudget = 0;
    g_showPresets = 0;
}
