"""Parts of a user's desktop for the screen tests, drawn by a small GTK program:
`wallpaper W H` fills the screen below every window with two colours (left half, right half);
`panel W HEIGHT` is a top panel that reserves its strip with _NET_WM_STRUT_PARTIAL;
`fullscreen W H` is a focused fullscreen window of one colour, as a film or a slide show;
`window W H` is an ordinary window of that colour, for moving around."""

import subprocess
import sys

LEFT, RIGHT = (60, 140, 200), (200, 140, 60)
PANEL = (30, 200, 30)
FILM = (240, 230, 40)


def main(kind, width, height):
    # Here, not at the top: the tests import the colours without loading GTK.
    import gi

    gi.require_version("Gdk", "3.0")
    gi.require_version("GdkX11", "3.0")
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gdk, GdkX11, Gtk  # noqa: F401

    css = Gtk.CssProvider()
    css.load_from_data(b"".join(
        b"#%s { background-color: rgb(%d, %d, %d); }" % (name.encode(), *rgb)
        for name, rgb in (("left", LEFT), ("right", RIGHT), ("panel", PANEL), ("film", FILM))))
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css,
                                             Gtk.STYLE_PROVIDER_PRIORITY_USER)

    def filled(name, w, h):
        area = Gtk.Box()
        area.set_name(name)
        area.set_size_request(w, h)
        return area

    window = Gtk.Window()
    window.set_decorated(False)
    box = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL)
    if kind == "wallpaper":
        window.set_type_hint(Gdk.WindowTypeHint.DESKTOP)
        box.pack_start(filled("left", width // 2, height), False, False, 0)
        box.pack_start(filled("right", width - width // 2, height), False, False, 0)
    elif kind == "panel":
        window.set_type_hint(Gdk.WindowTypeHint.DOCK)
        box.pack_start(filled("panel", width, height), False, False, 0)
    else:
        box.pack_start(filled("film", width, height), False, False, 0)
        if kind == "fullscreen":
            window.fullscreen()
    window.add(box)
    window.move(0, 0)
    window.resize(width, height)
    window.realize()
    if kind == "panel":
        strut = [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0]
        subprocess.run(["xprop", "-id", str(window.get_window().get_xid()), "-f",
                        "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
                        ",".join(map(str, strut))], check=True)
    window.show_all()
    if kind == "fullscreen":
        window.present()
    window.connect("destroy", Gtk.main_quit)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
