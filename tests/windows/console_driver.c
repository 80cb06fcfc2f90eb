/* Plays a user at a real Windows console for the console edition: starts
 * the program with the console as its standard input and a pipe as its
 * standard output, and writes key presses into the console's input
 * (WriteConsoleInputW) once the output has reached a given number of
 * lines, as a user presses a key once the page is on the screen.
 *
 *   console_driver OUT PROGRAM FILE STEP...
 *
 * A STEP is a key (a letter, pgup, up, home, ctrl-c) written at once, or a
 * number (wait until the output holds that many lines). Keys before the first number are typed
 * ahead, before the program starts. The output goes to OUT; standard output
 * then gets "exit=N restored=R", R being 1 when the console's input mode is
 * as it was before the program started. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <windows.h>

static HANDLE conin;

static int write_key(const char* name)
{
    WORD vk = 0;
    WCHAR ch = 0;
    DWORD ctrl = 0;
    if (strcmp(name, "pgup") == 0)
        vk = VK_PRIOR;
    else if (strcmp(name, "up") == 0)
        vk = VK_UP;
    else if (strcmp(name, "home") == 0)
        vk = VK_HOME;
    else if (strcmp(name, "ctrl-c") == 0)
        vk = 'C', ch = 3, ctrl = LEFT_CTRL_PRESSED;
    else if (strlen(name) == 1 && name[0] >= 'a' && name[0] <= 'z')
        vk = (WORD)(name[0] - 'a' + 'A'), ch = (WCHAR)name[0];
    else
        return 0;
    INPUT_RECORD r[2];
    memset(r, 0, sizeof r);
    for (int i = 0; i < 2; ++i) {
        r[i].EventType = KEY_EVENT;
        r[i].Event.KeyEvent.bKeyDown = i == 0;
        r[i].Event.KeyEvent.wRepeatCount = 1;
        r[i].Event.KeyEvent.wVirtualKeyCode = vk;
        r[i].Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyW(vk, 0);
        r[i].Event.KeyEvent.uChar.UnicodeChar = ch;
        r[i].Event.KeyEvent.dwControlKeyState = ctrl;
    }
    DWORD n;
    return WriteConsoleInputW(conin, r, 2, &n) && n == 2;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: console_driver OUT PROGRAM FILE STEP...\n");
        return 2;
    }
    conin = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        NULL, OPEN_EXISTING, 0, NULL);
    DWORD before;
    if (conin == INVALID_HANDLE_VALUE || !GetConsoleMode(conin, &before)) {
        FreeConsole();
        if (!AllocConsole()) {
            fprintf(stderr, "console_driver: no console (%lu)\n", GetLastError());
            return 3;
        }
        conin = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        if (conin == INVALID_HANDLE_VALUE || !GetConsoleMode(conin, &before)) {
            fprintf(stderr, "console_driver: no console input (%lu)\n", GetLastError());
            return 3;
        }
    }
    FlushConsoleInputBuffer(conin);

    int step = 4;
    for (; step < argc && !(argv[step][0] >= '0' && argv[step][0] <= '9'); ++step)
        if (!write_key(argv[step])) {
            fprintf(stderr, "console_driver: unknown key %s\n", argv[step]);
            return 2;
        }

    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE out_r, out_w;
    if (!CreatePipe(&out_r, &out_w, &sa, 0)) return 3;
    SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
    HANDLE child_in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, NULL);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = child_in;
    si.hStdOutput = out_w;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    char cmd[4096];
    snprintf(cmd, sizeof cmd, "\"%s\" \"%s\"", argv[2], argv[3]);
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(NULL, cmd, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        fprintf(stderr, "console_driver: cannot start %s (%lu)\n", argv[2], GetLastError());
        return 3;
    }
    CloseHandle(out_w);
    CloseHandle(child_in);

    FILE* out = fopen(argv[1], "wb");
    if (!out) return 3;
    long lines = 0;
    int ended = 0;
    for (; step <= argc; ++step) {
        long want = -1;
        if (step < argc && argv[step][0] >= '0' && argv[step][0] <= '9') want = atol(argv[step]);
        /* Reads what has come; with a number, until the output holds that
         * many lines; at the end, until the program closes its output. */
        DWORD start = GetTickCount();
        while (!ended && (step == argc || lines < want)) {
            DWORD avail = 0;
            if (!PeekNamedPipe(out_r, NULL, 0, NULL, &avail, NULL)) {
                ended = 1;
                break;
            }
            if (avail == 0) {
                if (GetTickCount() - start > 20000) {
                    fprintf(stderr, "console_driver: %ld lines after 20 s, not %ld\n", lines, want);
                    TerminateProcess(pi.hProcess, 99);
                    return 4;
                }
                Sleep(5);
                continue;
            }
            char buf[4096];
            DWORD got = 0;
            if (!ReadFile(out_r, buf, sizeof buf, &got, NULL) || got == 0) {
                ended = 1;
                break;
            }
            fwrite(buf, 1, got, out);
            for (DWORD i = 0; i < got; ++i) lines += buf[i] == '\n';
        }
        if (step == argc) break;
        if (want >= 0) continue;
        if (!write_key(argv[step])) {
            fprintf(stderr, "console_driver: unknown key %s\n", argv[step]);
            TerminateProcess(pi.hProcess, 99);
            return 2;
        }
    }
    fclose(out);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        fprintf(stderr, "console_driver: the program did not end\n");
        return 4;
    }
    DWORD code = 0, after = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    GetConsoleMode(conin, &after);
    fprintf(stderr, "exit=%lu restored=%d\n", code, after == before);
    return 0;
}
