// Start-up of the services: output buffering with its
// error handling, and the keyboard's raw mode with its restoration on every
// way out.
#include "dosio.h"
#include "dos_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <termios.h>
#include <unistd.h>

namespace {

termios saved;                 // the settings found at start
volatile sig_atomic_t raw_on;  // 1 while the terminal is in raw mode

void enter_raw()
{
    termios raw = saved;
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP |
                     IXON);  // no break signal, CR as typed, 8 bits, Ctrl-S/Ctrl-Q are keys
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN |
                     ISIG);  // no echo, no line editing, Ctrl-C/Ctrl-Z/Ctrl-\ are keys
    raw.c_cflag |= CS8;      // 8-bit characters
    // c_oflag is left alone: output processing stays on, so "\n" still
    // returns to the first column.
    raw.c_cc[VMIN] = 1;   // a read waits for one byte,
    raw.c_cc[VTIME] = 0;  // however long it takes
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_on = 1;
}

// Async-signal-safe: tcsetattr is, and nothing else is called.
void leave_raw()
{
    if (!raw_on) return;
    raw_on = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// The signal's own default action follows once the terminal is restored,
// so the program still ends the way the signal says.
void on_fatal_signal(int sig)
{
    leave_raw();
    raise(sig);  // disposition already reset (SA_RESETHAND); delivered on return
}

// Stopped as a job (Ctrl-Z, or SIGTSTP from outside): the shell gets the
// terminal as it was, and raw mode comes back when the program goes on.
void on_stop(int)
{
    int was_raw = raw_on;
    leave_raw();
    raise(SIGSTOP);
    if (was_raw) enter_raw();
}

void catch_signal(int sig, void (*handler)(int), int flags)
{
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;  // nohup and the like
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void dos_restore_terminal(void) { leave_raw(); }

void dos_error_text(const char* text, size_t n) { (void)!write(STDERR_FILENO, text, n); }

void dos_flush_stdout(void)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) dos_write_failed(errno);
}

void dos_suspend(void)
{
    dos_flush_stdout();
    raise(SIGTSTP);  // on_stop, unless the shell has no job control and ignores it
}

int dos_raw_mode(void) { return raw_on; }

void dos_init(void)
{
    static bool done;
    if (done) return;
    done = true;

    // Full buffering whatever standard output is; the keyboard and the
    // screen flush it before they wait or draw, and exit flushes the rest.
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IOFBF, 0);
    std::atexit(dos_at_exit);

    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE})
        catch_signal(sig, on_fatal_signal, SA_RESETHAND);
    catch_signal(SIGTSTP, on_stop, SA_RESTART);
    enter_raw();
}
