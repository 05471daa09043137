#!/usr/bin/env python3
"""Sets what wixl leaves to chance in an MSI's summary information, so that the same sources
build the same file: every time (created, last saved, last printed) to one moment, and the
package code (the revision number) to one given:

    set_msi_summary.py PACKAGE.msi SECONDS_SINCE_1970 {PACKAGE-CODE}

wixl writes the time of the build and a random package code there, and the version Debian 12
ships has no way to say others. An MSI is a compound file: the summary is the stream
"\\x05SummaryInformation", a property set whose times are FILETIME values and whose revision
number is a GUID in braces. The stream keeps its size (a GUID is always 38 characters), so
both are written in place, byte by byte through the sectors that hold the stream, and nothing
else in the file moves.
"""
import struct
import sys

SIGNATURE = bytes.fromhex("d0cf11e0a1b11ae1")
SUMMARY_STREAM = "\x05SummaryInformation"
END_OF_CHAIN = 0xFFFFFFFE
VT_LPSTR = 30
VT_FILETIME = 64
PID_REVNUMBER = 9
# FILETIME counts 100 ns steps from 1601-01-01.
SECONDS_FROM_1601_TO_1970 = 11644473600


class CompoundFile:
    def __init__(self, data):
        if data[:8] != SIGNATURE:
            raise ValueError("not a compound file")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        self.mini_cutoff = struct.unpack_from("<I", data, 0x38)[0]
        first_directory, = struct.unpack_from("<I", data, 0x30)
        first_mini_fat, = struct.unpack_from("<I", data, 0x3C)
        self.fat = []
        for sector in self._fat_sectors():
            self.fat.extend(struct.unpack_from(f"<{self.sector_size // 4}I", data, self._offset(sector)))
        self.mini_fat = []
        for offset in self._chain_offsets(first_mini_fat, None)[::4]:
            self.mini_fat.append(struct.unpack_from("<I", data, offset)[0])
        self.entries = [self._entry(offset) for offset in self._chain_offsets(first_directory, None)[::128]]
        root = self.entries[0]
        self.mini_stream = self._chain_offsets(root["start"], root["size"])

    def _offset(self, sector):
        return (sector + 1) * self.sector_size

    def _fat_sectors(self):
        sectors = [s for s in struct.unpack_from("<109I", self.data, 0x4C)]
        next_difat, = struct.unpack_from("<I", self.data, 0x44)
        per_sector = self.sector_size // 4 - 1
        while next_difat < END_OF_CHAIN:
            values = struct.unpack_from(f"<{per_sector + 1}I", self.data, self._offset(next_difat))
            sectors.extend(values[:per_sector])
            next_difat = values[per_sector]
        return [s for s in sectors if s < END_OF_CHAIN - 3]

    def _chain_offsets(self, sector, size):
        """The file offset of each byte of a stream kept in ordinary sectors."""
        offsets = []
        while sector < END_OF_CHAIN - 3 and (size is None or len(offsets) < size):
            start = self._offset(sector)
            offsets.extend(range(start, start + self.sector_size))
            sector = self.fat[sector]
        return offsets if size is None else offsets[:size]

    def _mini_chain_offsets(self, sector, size):
        offsets = []
        while sector < END_OF_CHAIN - 3 and len(offsets) < size:
            start = sector * self.mini_sector_size
            offsets.extend(self.mini_stream[start:start + self.mini_sector_size])
            sector = self.mini_fat[sector]
        return offsets[:size]

    def _entry(self, offset):
        length, = struct.unpack_from("<H", self.data, offset + 64)
        name = self.data[offset:offset + max(length - 2, 0)].decode("utf-16-le")
        start, size = struct.unpack_from("<IQ", self.data, offset + 116)
        if self.sector_size == 512:
            size &= 0xFFFFFFFF  # version 3 files keep the size in 32 bits
        return {"name": name, "type": self.data[offset + 66], "start": start, "size": size}

    def stream_offsets(self, name):
        for entry in self.entries:
            if entry["type"] == 2 and entry["name"] == name:
                if entry["size"] < self.mini_cutoff:
                    return self._mini_chain_offsets(entry["start"], entry["size"])
                return self._chain_offsets(entry["start"], entry["size"])
        raise KeyError(name)


def set_summary(data, seconds, package_code):
    cfb = CompoundFile(bytes(data))
    offsets = cfb.stream_offsets(SUMMARY_STREAM)
    stream = bytes(data[o] for o in offsets)
    section, = struct.unpack_from("<I", stream, 44)
    count, = struct.unpack_from("<I", stream, section + 4)
    filetime = struct.pack("<Q", (seconds + SECONDS_FROM_1601_TO_1970) * 10_000_000)
    code = package_code.encode("ascii") + b"\0"
    times = codes = 0
    for index in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        value = section + offset
        kind, = struct.unpack_from("<I", stream, value)
        if kind == VT_FILETIME:
            written, start = filetime, value + 4
            times += 1
        elif kind == VT_LPSTR and pid == PID_REVNUMBER:
            # The string's length (with its terminator), then its bytes.
            if struct.unpack_from("<I", stream, value + 4)[0] != len(code):
                raise ValueError("the package code in the summary is not a GUID in braces")
            written, start = code, value + 8
            codes += 1
        else:
            continue
        for i, byte in enumerate(written):
            data[offsets[start + i]] = byte
    return times, codes


def main():
    path, seconds, package_code = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if len(package_code) != 38 or not (package_code.startswith("{") and package_code.endswith("}")):
        sys.exit(f"not a GUID in braces: {package_code}")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    times, codes = set_summary(data, seconds, package_code)
    if times == 0 or codes != 1:
        sys.exit(f"{path}: its summary holds no time or no package code")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
