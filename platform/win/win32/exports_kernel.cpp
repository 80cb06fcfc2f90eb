// The KERNEL and shell calls of winapi.h and windrop.h on Win32, and the
// layer's start (winhost.h): files, local memory, strings, dropped files.
#include <cstring>
#include <string>

#include "file_table.h"
#include "w32.h"
#include "windrop.h"
#include "winhost.h"

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style)
{
    *of = OFSTRUCT{};
    of->cBytes = BYTE(sizeof *of);
    if (style & 0x0003) {  // OF_WRITE, OF_READWRITE: this system never writes
        of->nErrCode = DOS_ACCESS_DENIED;
        return -1;
    }
    WORD err = 0;
    HFILE h = w32::file_open(name, of->szPathName, OFS_MAXPATHNAME, &err);
    of->nErrCode = err;
    return h;
}

int _lread(HFILE h, LPVOID buf, UINT n) { return w32::file_read(h, buf, n); }
HFILE _lclose(HFILE h) { return w32::file_close(h); }
LONG _llseek(HFILE h, LONG offset, int origin) { return w32::file_seek(h, offset, origin); }

HLOCAL LocalAlloc(UINT, UINT n) { return w32::local_alloc(n); }
PSTR LocalLock(HLOCAL h) { return w32::local_lock(h); }
BOOL LocalUnlock(HLOCAL h) { return w32::local_unlock(h); }
HLOCAL LocalFree(HLOCAL h) { return w32::local_free(h); }

LPSTR AnsiPrev(LPCSTR start, LPCSTR cur) { return w32::char_prev(start, cur); }

void FatalExit(int code) { w32::fatal_exit(code); }

void DragAcceptFiles(HWND h, BOOL accept) { w32::accept_files(h, accept); }
UINT DragQueryFile(HDROP d, UINT i, LPSTR out, UINT cb)
{
    unsigned n = w32::drop_query(d, i, out, cb);
    return n > 0xFFFF ? 0 : UINT(n);  // a name too long for the 16-bit count is none
}
void DragFinish(HDROP d) { w32::drop_finish(d); }

// The window system is the platform's own: no toolkit platform to load.
BOOL WinPlatformLoads(LPCSTR) { return FALSE; }

int WinStart(int argc, char** argv, const RESOURCE_TABLE* res,
             int (*winmain)(HINSTANCE, HINSTANCE, LPSTR, int))
{
    static char cmd[4096];
    cmd[0] = '\0';
    if (argc > 1 && argv[1]) w32::command_line_name(argv[1], cmd, sizeof cmd);
    w32::start();
    HINSTANCE inst = w32::handle_of(w32::Kind::Instance, res);
    int r = winmain ? winmain(inst, 0, cmd, w32::show_command()) : 0;
    w32::stop();
    return r;
}
