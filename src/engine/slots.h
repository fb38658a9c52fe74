// The effects keep their pieces in fixed tables of slots, each with its own
// active flag; a new piece takes the first slot that is free.
#pragma once

// The first inactive slot of the table, null when every slot is taken.
template <class Table>
auto* FirstFree(Table& table)
{
    for (auto& slot : table) {
        if (!slot.active) {
            return &slot;
        }
    }
    return static_cast<typename Table::value_type*>(nullptr);
}
