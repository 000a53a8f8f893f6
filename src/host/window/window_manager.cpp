// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a window manager can show the window on the whole screen.
#include <SDL_syswm.h>

#include "host/window/win.hpp"

// On X the full screen is the window manager's (_NET_WM_STATE): a bare X server has nobody to
// take the request, and SDL would lay the page out for a screen the window never gets. A window
// manager of the desktop standards names itself on the root window (_NET_SUPPORTING_WM_CHECK).
// Elsewhere (Wayland) the compositor always takes it.
bool win_full_screen_possible() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win.window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return named;
}
