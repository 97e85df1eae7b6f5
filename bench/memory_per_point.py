#!/usr/bin/env python3
"""The memory one point of an opened scan costs the real program: its resident memory once it
has opened and drawn a coloured binary PLY of N points, less that for a file of 10 points, over
N - 10. Each program runs on Qt's offscreen platform with the file on its command line; its
resident size is read from /proc once it has stood still (no change for a second).

    memory_per_point.py PROGRAM [N]      (N: 10,000,000 by default)
"""

import os
import struct
import subprocess
import sys
import tempfile
import time


def write_ply(path, count):
    header = (f"ply\nformat binary_little_endian 1.0\nelement vertex {count}\n"
              "property float x\nproperty float y\nproperty float z\n"
              "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n")
    record = struct.Struct("<fffBBB")
    with open(path, "wb") as f:
        f.write(header.encode())
        chunk = 100000
        for start in range(0, count, chunk):
            f.write(b"".join(record.pack(i * 1e-3, (i % 1000) * 1e-2, (i % 7919) * 1e-3,
                                         i % 256, (i >> 8) % 256, (i >> 16) % 256)
                             for i in range(start, min(count, start + chunk))))


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def settled_resident(program, path, folder):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=folder,
               XDG_CONFIG_HOME=os.path.join(folder, ".config"))
    process = subprocess.Popen([program, path], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        last, steady_since = -1, time.monotonic()
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = resident_kib(process.pid)
            if now != last:
                last, steady_since = now, time.monotonic()
            elif time.monotonic() - steady_since > 1.0 and now > 0:
                return now
        raise SystemExit("the program did not settle within 300 s")
    finally:
        process.terminate()
        process.wait()


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000
    with tempfile.TemporaryDirectory() as folder:
        small, big = os.path.join(folder, "small.ply"), os.path.join(folder, "big.ply")
        write_ply(small, 10)
        write_ply(big, count)
        base = settled_resident(program, small, folder)
        full = settled_resident(program, big, folder)
    per_point = (full - base) * 1024 / (count - 10)
    print(f"resident: {base} KiB with 10 points, {full} KiB with {count}: "
          f"{per_point:.1f} bytes a point")


if __name__ == "__main__":
    main()
