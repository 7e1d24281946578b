/* Two monitors on one Xvfb screen, for the real-app tests: Xvfb has a single RandR output, so
 * this library, preloaded into the program, splits the screen into a left and a right half,
 * each a RandR monitor with an output of its own. SPLIT_MONITORS_PRIMARY names the primary
 * half: "left" or "right". The right half's output is made up; asking for its details answers
 * with the real output's. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

static RROutput real_output;

static RROutput made_up_output(void) {
  return real_output + 0x1000;
}

XRRMonitorInfo* XRRGetMonitors(Display* dpy, Window window, Bool get_active, int* nmonitors) {
  XRRMonitorInfo* (*real)(Display*, Window, Bool, int*) = dlsym(RTLD_NEXT, "XRRGetMonitors");
  XRRMonitorInfo* found = real(dpy, window, get_active, nmonitors);
  if (!found || *nmonitors < 1 || found[0].noutput < 1) return found;
  real_output = found[0].outputs[0];
  const int width = WidthOfScreen(DefaultScreenOfDisplay(dpy));
  const int height = HeightOfScreen(DefaultScreenOfDisplay(dpy));
  XRRFreeMonitors(found);

  /* One block, as Xlib lays it out, so that XRRFreeMonitors frees it. */
  XRRMonitorInfo* halves = calloc(1, 2 * sizeof(XRRMonitorInfo) + 2 * sizeof(RROutput));
  RROutput* outputs = (RROutput*)(halves + 2);
  const char* primary = getenv("SPLIT_MONITORS_PRIMARY");
  const Bool right_primary = primary && strcmp(primary, "right") == 0;
  for (int i = 0; i < 2; i++) {
    XRRMonitorInfo* m = &halves[i];
    m->name = XInternAtom(dpy, i == 0 ? "LEFT" : "RIGHT", False);
    m->primary = (i == 1) == right_primary;
    m->automatic = True;
    m->x = i * (width / 2);
    m->y = 0;
    m->width = width / 2;
    m->height = height;
    m->mwidth = 300;
    m->mheight = 200;
    m->noutput = 1;
    m->outputs = &outputs[i];
    outputs[i] = i == 0 ? real_output : made_up_output();
  }
  *nmonitors = 2;
  return halves;
}

XRROutputInfo* XRRGetOutputInfo(Display* dpy, XRRScreenResources* resources, RROutput output) {
  XRROutputInfo* (*real)(Display*, XRRScreenResources*, RROutput) =
      dlsym(RTLD_NEXT, "XRRGetOutputInfo");
  return real(dpy, resources, real_output && output == made_up_output() ? real_output : output);
}
