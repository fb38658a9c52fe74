// The game keeps its pieces (effects, shots, aliens, the bonus rounds'
// objects) in fixed tables of slots, each with its own active flag; a new
// piece takes the first slot that is free.
#pragma once

#include <cstddef>

// The index of the first inactive slot of the table, -1 when every slot is
// taken.
template <class Table>
int FirstFreeIndex(const Table& table)
{
    int i = 0;
    for (const auto& slot : table) {
        if (!slot.active) {
            return i;
        }
        ++i;
    }
    return -1;
}

// The first inactive slot of the table, null when every slot is taken.
template <class Table>
auto* FirstFree(Table& table)
{
    const int i = FirstFreeIndex(table);
    return i < 0 ? static_cast<typename Table::value_type*>(nullptr) : &table[static_cast<size_t>(i)];
}
