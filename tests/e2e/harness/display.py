"""X11: what a window manager would do for a session (focus, closing a window)."""

import contextlib
import ctypes
import ctypes.util
from .base import E2EError


# --- X11: the two things a window manager would do for us --------------------------
# With no window manager, nobody gives a new window the keyboard focus or turns a
# click on the title bar's X into WM_DELETE_WINDOW; these do it through Xlib.

class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def _xlib():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    p, ul, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    x.XOpenDisplay.restype = p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ul
    x.XDefaultRootWindow.argtypes = [p]
    x.XInternAtom.restype = ul
    x.XInternAtom.argtypes = [p, ctypes.c_char_p, i]
    x.XQueryTree.argtypes = [p, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                             ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [p, ul, ul, ctypes.c_long, ctypes.c_long, i, ul,
                                     ctypes.POINTER(ul), ctypes.POINTER(i), ctypes.POINTER(ul),
                                     ctypes.POINTER(ul), ctypes.POINTER(p)]
    x.XSendEvent.argtypes = [p, ul, i, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x.XSetInputFocus.argtypes = [p, ul, i, ul]
    for f in ("XFree", "XFlush", "XSync", "XCloseDisplay"):
        getattr(x, f).argtypes = [p] if f != "XSync" else [p, i]
    return x


@contextlib.contextmanager
def _x_windows(display, pid):
    """Yields (xlib, display handle, top-level windows of process `pid`)."""
    x = _xlib()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise E2EError(f"cannot open X display {display}")
    try:
        net_wm_pid = x.XInternAtom(dpy, b"_NET_WM_PID", 0)
        root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XQueryTree(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(root_ret),
                     ctypes.byref(parent_ret), ctypes.byref(children), ctypes.byref(count))
        windows = [children[i] for i in range(count.value)]
        if children:
            x.XFree(children)
        mine = []
        for win in windows:
            kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            x.XGetWindowProperty(dpy, win, net_wm_pid, 0, 1, 0, 6,  # 6 = XA_CARDINAL
                                 ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(n),
                                 ctypes.byref(after), ctypes.byref(data))
            if data:
                if n.value and ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] == pid:
                    mine.append(win)
                x.XFree(data)
        yield x, dpy, mine
        x.XSync(dpy, 0)
    finally:
        x.XCloseDisplay(dpy)


def _send_delete_window(display, pid):
    """Asks every top-level window of `pid` to close; returns how many there were."""
    with _x_windows(display, pid) as (x, dpy, windows):
        protocols = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        delete = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        for win in windows:
            ev = _XEvent()
            ev.xclient.type = 33  # ClientMessage
            ev.xclient.window = win
            ev.xclient.message_type = protocols
            ev.xclient.format = 32
            ev.xclient.data[0] = delete
            x.XSendEvent(dpy, win, 0, 0, ctypes.byref(ev))
        return len(windows)


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [(n, ctypes.c_int) for n in ("x", "y", "width", "height", "border_width", "depth")] + [
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def _main_window(x, dpy, windows):
    """The largest mapped window among `windows`, with its attributes."""
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    best, best_attrs, area = None, None, 0
    for win in windows:
        a = _XWindowAttributes()
        if x.XGetWindowAttributes(dpy, win, ctypes.byref(a)) and a.map_state == 2:  # IsViewable
            if a.width * a.height > area:
                best, best_attrs, area = win, a, a.width * a.height
    return best, best_attrs


def _window_geometry(display, pid):
    """(x, y, width, height) of the app's main window; None while it has none."""
    with _x_windows(display, pid) as (x, dpy, windows):
        win, a = _main_window(x, dpy, windows)
        if win is None:
            return None
        # Without a window manager the top-level windows are the root's children.
        return a.x, a.y, a.width, a.height


def _move_resize_window(display, pid, left, top, width, height):
    with _x_windows(display, pid) as (x, dpy, windows):
        win, _ = _main_window(x, dpy, windows)
        if win is None:
            raise E2EError("the app has no window to move")
        x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint]
        x.XMoveResizeWindow(dpy, win, left, top, width, height)


def _focus_window(display, pid):
    """Gives the keyboard to the app's largest mapped window (its main window);
    returns whether there was one."""
    with _x_windows(display, pid) as (x, dpy, windows):
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(_XWindowAttributes)]
        best, area = None, 0
        for win in windows:
            a = _XWindowAttributes()
            if x.XGetWindowAttributes(dpy, win, ctypes.byref(a)) and a.map_state == 2:  # IsViewable
                if a.width * a.height > area:
                    best, area = win, a.width * a.height
        if best is not None:
            x.XSetInputFocus(dpy, best, 1, 0)  # RevertToPointerRoot, CurrentTime
        return best is not None
