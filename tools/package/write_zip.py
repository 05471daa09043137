#!/usr/bin/env python3
"""Zips a folder so that the same folder always gives the same bytes:

    write_zip.py OUTPUT.zip BASE FOLDER SECONDS_SINCE_1970

FOLDER (relative to BASE) goes in with its own name at the top, its entries sorted by path,
each stamped with the one given time, with fixed permissions (folders 755, files 644 or 755
when executable on disk) and nothing of the machine that made it (owner, extra time fields).
"""
import os
import stat
import sys
import time
import zipfile


def entries(base, folder):
    found = [folder]
    for parent, folders, files in os.walk(os.path.join(base, folder)):
        relative = os.path.relpath(parent, base)
        found += [os.path.join(relative, name) for name in folders + files]
    return sorted(path.replace(os.sep, "/") for path in found)


def main():
    output, base, folder, seconds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    # A zip holds local time from 1980 on, with two-second steps.
    stamp = time.gmtime(max(seconds, 315532800))[:6]
    with zipfile.ZipFile(output + ".part", "w") as archive:
        for path in entries(base, folder):
            disk = os.path.join(base, path)
            if os.path.isdir(disk):
                info = zipfile.ZipInfo(path + "/", stamp)
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                archive.writestr(info, b"")
                continue
            info = zipfile.ZipInfo(path, stamp)
            mode = 0o755 if os.stat(disk).st_mode & stat.S_IXUSR else 0o644
            info.external_attr = (stat.S_IFREG | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(disk, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
