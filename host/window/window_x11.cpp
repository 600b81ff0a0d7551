#include "host/window/window_x11.h"

#include <dlfcn.h>

#include <SDL_syswm.h>

namespace {

bool s_lost = false;

// The X library is SDL's to load; its functions are looked up in the copy
// SDL loaded rather than linked a second time.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);

int on_error(Display*, XErrorEvent*) {
    s_lost = true;
    return 0;
}

int on_io_error(Display*) {
    s_lost = true;
    return 0;
}

// Returning from here leaves the connection dead but the process running.
void on_io_error_exit(Display*, void*) { s_lost = true; }

SetErrorHandler s_set_error = nullptr;
SetIoErrorHandler s_set_io_error = nullptr;

}  // namespace

void host_window_x11_watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    auto set_error = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
    auto set_io_error = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
    auto set_io_exit = reinterpret_cast<SetIoErrorExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
    // Without the exit handler (an X library before 1.7) a lost connection
    // would still end the process, so the rest is left as SDL has it.
    if (set_error && set_io_error && set_io_exit) {
        set_error(on_error);
        set_io_error(on_io_error);
        set_io_exit(info.info.x11.display, on_io_error_exit, nullptr);
        s_set_error = set_error;
        s_set_io_error = set_io_error;
    }
    // The library stays loaded while SDL has it: the functions stay valid.
    dlclose(x11);
}

// Libraries under SDL (the GL driver, say) may set handlers of their own
// and put back an older one than ours: ours are set again.
void host_window_x11_keep() {
    if (!s_set_error || s_lost) return;
    s_set_error(on_error);
    s_set_io_error(on_io_error);
}

bool host_window_x11_lost() { return s_lost; }
