/*
 * Queues count clipped blits of one 16 x 15 icon cell, each 19 px right of the last; a count of 0
 * or less draws nothing.
 */
#include "engine/iconrow.h"

#include "core/pictures.h"
#include "engine/drawqueues.h"

void DrawIconRow(int x, int y, int icon, int count)
{
    for (int i = 0; i < count; ++i) {
        QueueBlitClipped(x + 19 * i, y, g_texInterfaceIcons, icon * 16, 160, 16, 15);
    }
}
