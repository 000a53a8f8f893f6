// SPDX-License-Identifier: GPL-3.0-or-later
// The window front end's timings on a private Xvfb: from a key event (XTest, as a keyboard makes
// it) to the present of the frame it changes, read back from the window's pixels; and the CPU
// the program uses while it waits for a key on the main screen (its clock ticking).
//   window_timing [keys] [idle seconds]      (200 keys, 10 s)
// Expect the key to present well under 5 ms and idle CPU well under 1 %.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/window/raster.hpp"
#include "window/x_window.hpp"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The colour of one pixel of the window.
unsigned long pixel_at(Display* dpy, Window w, int x, int y) {
  XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return ~0ul;
  unsigned long p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return p;
}

long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string f;
  for (size_t i = at + 2; i < stat.size(); i++) {
    if (stat[i] == ' ') {
      fields.push_back(f);
      f.clear();
    } else {
      f += stat[i];
    }
  }
  return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : -1;  // utime + stime
}

long wakeups(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long n = 0;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      n += std::stol(line.substr(line.find(':') + 1));
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  int keys = argc > 1 ? std::atoi(argv[1]) : 200;
  int idle_s = argc > 2 ? std::atoi(argv[2]) : 10;
  xwin::Server x;
  if (!x.ok()) {
    std::printf("window_timing: skipped: %s\n", x.why().c_str());
    return x.installed() ? 1 : 0;
  }
  xwin::Program p(x);
  if (!p.wait_window() || !p.wait_text("Press any key to start.")) return 1;
  p.key("Return");
  if (!p.wait_row(24, "Alt:Menu")) return 1;
  Display* dpy = x.display();
  Window w = p.window();
  xwin::Shot s = p.shot();
  // The top left dot of channel 1's and channel 2's numbers: the highlight's background when the
  // table is on that channel, else the frame's.
  int dot_x = s.x0 + 11 * CELL_WIDTH * s.scale, dot_y[2] = {s.y0 + 7 * 16 * s.scale, s.y0 + 8 * 16 * s.scale};
  unsigned long highlight = pixel_at(dpy, w, dot_x, dot_y[0]);
  KeyCode down = XKeysymToKeycode(dpy, XK_Down), up = XKeysymToKeycode(dpy, XK_Up);

  std::vector<double> ms;
  for (int i = 0; i < keys; i++) {
    int to = i % 2 == 0 ? 1 : 0;  // Down to channel 2, Up back to channel 1
    KeyCode k = to == 1 ? down : up;
    double t0 = now_ms();
    XTestFakeKeyEvent(dpy, k, True, CurrentTime);
    XTestFakeKeyEvent(dpy, k, False, CurrentTime);
    XFlush(dpy);
    while (pixel_at(dpy, w, dot_x, dot_y[to]) != highlight) {
      if (now_ms() - t0 > 5000) {
        std::printf("window_timing: the highlight did not move\n%s", p.text().c_str());
        return 1;
      }
    }
    ms.push_back(now_ms() - t0);
    usleep(20000);  // as a typist: each key on an idle program
  }
  std::sort(ms.begin(), ms.end());
  std::printf("window_key_to_present_ms median=%.2f p95=%.2f max=%.2f (%d keys, scale %d)\n",
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), keys, s.scale);

  usleep(500000);
  long t0 = cpu_ticks(p.pid()), w0 = wakeups(p.pid());
  sleep(unsigned(idle_s));
  long t1 = cpu_ticks(p.pid()), w1 = wakeups(p.pid());
  double hz = double(sysconf(_SC_CLK_TCK));
  std::printf("window_idle_cpu_percent=%.3f wakeups_per_second=%.1f (over %d s)\n",
              100.0 * double(t1 - t0) / hz / idle_s, double(w1 - w0) / idle_s, idle_s);
  p.key("F3");
  if (p.wait_text("Return to Dos !")) p.key("Return");
  p.wait_exit();
  return 0;
}
