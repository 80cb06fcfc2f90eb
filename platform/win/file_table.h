// KERNEL's files as both backends number them: a task's table of open
// files, its handles from 5 (after DOS's five standard ones) with room for
// 15, and OpenFile's error numbers as DOS gave them. Each backend keeps its
// own kind of file in the table (a descriptor, a system handle).
#pragma once

constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;

template <class T> struct FILE_TABLE {
    static constexpr int FIRST = 5;
    static constexpr int MAX = 15;
    T none;  // what a free slot holds
    T slots[MAX];

    explicit FILE_TABLE(T free_value) : none(free_value)
    {
        for (T& s : slots) s = none;
    }
    // The slot a file opened next takes; -1 when the table is full.
    int free_slot() const
    {
        for (int i = 0; i < MAX; ++i)
            if (slots[i] == none) return i;
        return -1;
    }
    // Keeps f in slot; returns its handle.
    int put(int slot, T f)
    {
        slots[slot] = f;
        return FIRST + slot;
    }
    // The file of handle h; none when h is not open.
    T of(int h) const
    {
        int i = h - FIRST;
        return i >= 0 && i < MAX ? slots[i] : none;
    }
    void remove(int h) { slots[h - FIRST] = none; }
};
