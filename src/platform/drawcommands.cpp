#include "platform/drawcommands.h"

#include "platform/texture.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

DrawList g_drawLists[2] = {};
int g_drawListIndex = 0;

DrawCommand* SysNewDrawCommand(int kind)
{
    if (!g_recordDrawCommands) {
        return nullptr;
    }
    DrawList& list = g_drawLists[g_drawListIndex & 1];
    if (list.count >= list.capacity) {
        constexpr int kMaxCommands = 1 << 24;  // far beyond any frame; stops a runaway loop
        const int capacity = list.capacity == 0 ? 1024 : list.capacity * 2;
        void* grown = list.capacity < kMaxCommands
                          ? std::realloc(list.items, static_cast<size_t>(capacity) * sizeof(DrawCommand))
                          : nullptr;
        if (!grown) {
            // The plain picture of this frame still shows; only its
            // in-between frames are lost.
            g_recordDrawCommands = 0;
            return nullptr;
        }
        list.items = static_cast<DrawCommand*>(grown);
        list.capacity = capacity;
    }
    DrawCommand* command = &list.items[list.count++];
    std::memset(command, 0, sizeof *command);
    command->kind = kind;
    command->match = -1;
    command->hashNext = -1;
    return command;
}

void SysSetDrawCommandColour(DrawCommand* command, float red, float green, float blue, float alpha)
{
    if (!command) {
        return;
    }
    command->red = SysClampUnit(red);
    command->green = SysClampUnit(green);
    command->blue = SysClampUnit(blue);
    command->alpha = SysClampUnit(alpha);
}

void SysForgetTextureInDrawLists(const SysTexture* texture)
{
    for (DrawList& list : g_drawLists) {
        for (int i = 0; i < list.count; ++i) {
            if (list.items[i].texture == texture) {
                list.items[i].texture = nullptr;
            }
        }
    }
}
