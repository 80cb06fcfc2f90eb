// The default extension of a memory file, and which names take it: one
// rule for the console's open, the Open dialog, the export and the library.
#pragma once

// What a name typed without extension is given.
#define MEM_DEFAULT_EXT ".MEM"

// 1 when name is typed without extension: it holds no '.' anywhere (the
// dots of a directory part count too, as they always did).
inline int takes_default_ext(const char* name)
{
    for (; *name; ++name)
        if (*name == '.') return 0;
    return 1;
}
