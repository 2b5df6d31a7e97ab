"""A pointer on the X server in DISPLAY, through Xlib and XTest: clicks at a point of
the screen, as a person's would land, and the colour of a pixel there. For the
benchmarks that drive a real window without the accessibility bus, whose events
would cost the program measured."""
import ctypes
import ctypes.util
import os
import time

_x = ctypes.CDLL(ctypes.util.find_library("X11"))
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
_p, _ul, _i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
_x.XOpenDisplay.restype = _p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XCloseDisplay.argtypes = [_p]
_x.XFlush.argtypes = [_p]
_x.XDefaultRootWindow.restype = _ul
_x.XDefaultRootWindow.argtypes = [_p]
_x.XGetImage.restype = _p
_x.XGetImage.argtypes = [_p, _ul, _i, _i, ctypes.c_uint, ctypes.c_uint, _ul, _i]
_x.XGetPixel.restype = _ul
_x.XGetPixel.argtypes = [_p, _i, _i]
_x.XDestroyImage.argtypes = [_p]
_xtst.XTestFakeMotionEvent.argtypes = [_p, _i, _i, _i, _ul]
_xtst.XTestFakeButtonEvent.argtypes = [_p, ctypes.c_uint, _i, _ul]

_ALL_PLANES = ~0 & 0xFFFFFFFF
_Z_PIXMAP = 2


class _Display:
    def __enter__(self):
        self.handle = _x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.handle:
            raise RuntimeError(f"cannot open X display {os.environ['DISPLAY']}")
        return self.handle

    def __exit__(self, *_):
        _x.XCloseDisplay(self.handle)


def click(x, y):
    """Moves the pointer to (x, y) of the screen and presses and releases the left
    button there."""
    with _Display() as dpy:
        _xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
        _x.XFlush(dpy)
        time.sleep(0.05)
        _xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
        _x.XFlush(dpy)
        time.sleep(0.05)
        _xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
        _x.XFlush(dpy)


def away():
    """Moves the pointer to the screen's far corner, off any window, so that no
    hover is left on what was clicked."""
    with _Display() as dpy:
        _xtst.XTestFakeMotionEvent(dpy, -1, 1919, 1079, 0)
        _x.XFlush(dpy)


def pixel(x, y):
    """The (red, green, blue) shown at (x, y) of the screen."""
    with _Display() as dpy:
        image = _x.XGetImage(dpy, _x.XDefaultRootWindow(dpy), x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError(f"cannot read the screen at {x},{y}")
        value = _x.XGetPixel(image, 0, 0)
        _x.XDestroyImage(image)
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF
