#include "engine/screenflash.h"

int g_flashActive = 0;
int g_flashFrame = 0;
int g_flashColour = 0;

float g_flashRed[kFlashKinds][kFlashSteps] = {};
float g_flashGreen[kFlashKinds][kFlashSteps] = {};
float g_flashBlue[kFlashKinds][kFlashSteps] = {};
