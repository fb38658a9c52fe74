// What the tests read of the open windows: which one answers with a given
// button, and what the answering windows say.
#pragma once

#include "frontend/guiwindows.h"

#include <string>

namespace fixture {

// The answering window with a button of this id, or -1.
inline int WindowWithButton(int id)
{
    for (int slot = 0; slot < kGuiWindowSlots; ++slot) {
        const GuiWindow& w = g_guiWindowsForProgram.windows[slot];
        if (!w.active || !w.acceptsInput) {
            continue;
        }
        for (int i = 0; i <= w.lastButton; ++i) {
            if (w.buttons[i].id == id) {
                return slot;
            }
        }
    }
    return -1;
}

// The label texts of the answering windows, each followed by '|'.
inline std::string AnsweringLabels()
{
    std::string all;
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (w.active && w.acceptsInput) {
            for (int i = 0; i <= w.lastLabel; ++i) {
                all += w.labels[i].text;
                all += '|';
            }
        }
    }
    return all;
}

}  // namespace fixture
