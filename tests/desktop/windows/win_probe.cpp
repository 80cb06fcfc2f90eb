// win_probe: looks at another program's windows through the system's own
// messages, as a user's tool would, for the tests of varonel.exe under Wine.
//   win_probe list CAPTION      the lines of the window's list box (LB_GETTEXT)
//   win_probe texts CAPTION     the window's caption, then each child's text
//   win_probe gone CAPTION      waits until no window has the caption
//   win_probe rows CAPTION      each visible line's rectangle on the screen (x y w h)
//   win_probe fill CAPTION      the list box's rectangle on the screen, its
//                               parent's client area's, and whether it has a
//                               horizontal scroll bar (hscroll 0|1)
// Each waits up to 20 seconds for the window; 1 when it never came.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND wait_for(const char* caption)
{
    for (int i = 0; i < 200; ++i) {
        if (HWND h = FindWindowA(nullptr, caption)) return h;
        Sleep(100);
    }
    return nullptr;
}

void put(const std::string& s)
{
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

std::string text_of(HWND h)
{
    char buf[1024] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

BOOL CALLBACK print_child(HWND h, LPARAM)
{
    char cls[64] = "";
    GetClassNameA(h, cls, sizeof cls);
    put(std::string(cls) + ": " + text_of(h));
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: win_probe list|texts|gone|rows|fill CAPTION\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // the lines' bytes as they are
    std::string what = argv[1];
    if (what == "gone") {
        for (int i = 0; i < 200; ++i) {
            if (!FindWindowA(nullptr, argv[2])) return 0;
            Sleep(100);
        }
        return 1;
    }
    HWND top = wait_for(argv[2]);
    if (!top) {
        std::fprintf(stderr, "win_probe: no window \"%s\"\n", argv[2]);
        return 1;
    }
    if (what == "texts") {
        put(text_of(top));
        EnumChildWindows(top, print_child, 0);
        return 0;
    }
    HWND list = FindWindowExA(top, nullptr, "ListBox", nullptr);
    if (!list) {
        std::fprintf(stderr, "win_probe: no list box in \"%s\"\n", argv[2]);
        return 1;
    }
    auto rect = [](HWND h, RECT r) {
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ClientToScreen(h, &a);
        ClientToScreen(h, &b);
        return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x - a.x) +
               " " + std::to_string(b.y - a.y);
    };
    if (what == "rows") {
        RECT client;
        GetClientRect(list, &client);
        LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = SendMessageW(list, LB_GETTOPINDEX, 0, 0); i < count; ++i) {
            RECT r;
            if (SendMessageW(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)) ==
                    LB_ERR ||
                r.bottom > client.bottom)
                break;
            put(rect(list, r));
        }
        return 0;
    }
    if (what == "fill") {
        RECT mine, theirs;
        GetWindowRect(list, &mine);
        GetClientRect(top, &theirs);
        put("list " + std::to_string(mine.left) + " " + std::to_string(mine.top) + " " +
            std::to_string(mine.right - mine.left) + " " + std::to_string(mine.bottom - mine.top));
        put("client " + rect(top, theirs));
        put(std::string("hscroll ") + ((GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) ? "1" : "0"));
        return 0;
    }
    // The wide message: Wine 8 hands another process's line back in UTF-16
    // even to LB_GETTEXT's narrow form. The line, in the narrow character
    // set again, is the list's bytes.
    LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0);
        if (len < 0) return 1;
        std::vector<wchar_t> line(size_t(len) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line.data()));
        int cb = WideCharToMultiByte(CP_ACP, 0, line.data(), -1, nullptr, 0, nullptr, nullptr);
        std::vector<char> bytes(size_t(cb > 0 ? cb : 1), '\0');
        WideCharToMultiByte(CP_ACP, 0, line.data(), -1, bytes.data(), cb, nullptr, nullptr);
        put(bytes.data());
    }
    return 0;
}
