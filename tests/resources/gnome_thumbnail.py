# Asks GNOME's thumbnail factory (what GNOME's file manager uses) for the normal and the large
# thumbnail of one file, and saves them where the factory keeps them. Prints one line a size:
# the side asked for, the picture's width and height, and whether it has alpha.
#   gnome_thumbnail.py MODEL
import os
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GnomeDesktop  # noqa: E402

path = sys.argv[1]
uri = Gio.File.new_for_path(path).get_uri()
mtime = int(os.stat(path).st_mtime)
sizes = [(GnomeDesktop.DesktopThumbnailSize.NORMAL, 128),
         (GnomeDesktop.DesktopThumbnailSize.LARGE, 256)]
for size, side in sizes:
    factory = GnomeDesktop.DesktopThumbnailFactory.new(size)
    if not factory.can_thumbnail(uri, "image/x-3ds", mtime):
        print("the factory has no thumbnailer for image/x-3ds")
        sys.exit(1)
    picture = factory.generate_thumbnail(uri, "image/x-3ds", None)
    factory.save_thumbnail(picture, uri, mtime, None)
    print(side, picture.get_width(), picture.get_height(), picture.get_has_alpha())
