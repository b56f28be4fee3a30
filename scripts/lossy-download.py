#!/usr/bin/env python3
"""Downloads a package many times from the real designer's project server into
the real viewer's download dialog through a UDP proxy that loses, delays,
doubles and reorders datagrams, and tells for every run whether the viewer
stored exactly the served package, kept the package it had, or anything else
(which must never happen).

Run by hand from the source tree, after building the probe:
    cmake --build build --target transfer_probe
    python3 scripts/lossy-download.py [--build build] [--runs 20] [--quick]

Both ends run as build/tests-bin/transfer_probe: "serve" is the designer's
DialogSendProjectToControl on its fixed port 64402, "fetch" the viewer's
DialogSelectProject on its fixed port 64401, typed to the proxy's port. The
server holds the transfer tests' port lock while it runs, and nothing else
may use those ports meanwhile (no designer serving).
Prints one table row per network and package, in Markdown.
"""
import argparse
import heapq
import os
import random
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

DESIGNER_PORT = 64402
PROXY_PORT = 64410


def png(width, height, seed):
    rnd = random.Random(seed)
    raw = b"".join(b"\0" + bytes(rnd.getrandbits(8) for _ in range(width * 3)) for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp(width, height):
    row = width * 3
    pixels = b"\xff" * (row * height)
    head = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return head + info + pixels


def document(pages):
    body = b"".join(b"<page><name>Seite%d</name><id>P%d</id></page>\n" % (i, i) for i in range(pages))
    return b"<KalvoVantDesignerProject><Pages>" + body + b"</Pages></KalvoVantDesignerProject>"


def package(entries):
    head = b"SOH\nVersion:2.01c\nSOFAT\n" + b"".join(b"%s|%d\n" % (name, len(data)) for name, data in entries)
    return head + b"EOFAT\nEOH\n" + b"".join(data for _, data in entries)


PACKAGES = {
    "pictures": lambda: package([(b"project", document(20))]
                                + [(b"icons/p%d.png" % i, png(48, 48, i)) for i in range(9)]),
    "one-colour BMP": lambda: package([(b"project", document(20)), (b"background/white.bmp", bmp(200, 100))]),
    "small": lambda: package([(b"project", document(5)), (b"icons/p.png", png(40, 30, 7))]),
}


class Proxy(threading.Thread):
    """Between the viewer (who sends to PROXY_PORT) and the designer."""

    def __init__(self, loss, dup, delay, reorder, seed):
        super().__init__(daemon=True)
        self.loss, self.dup, self.delay, self.reorder = loss, dup, delay, reorder
        self.rnd = random.Random(seed)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", PROXY_PORT))
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.client = None
        self.queue = []
        self.seq = 0
        self.stopped = False

    def schedule(self, sock, data, to):
        if self.rnd.random() < self.loss:
            return
        copies = 2 if self.rnd.random() < self.dup else 1
        for _ in range(copies):
            # Replies are late, not requests.
            late = self.rnd.uniform(0, self.delay) if sock is self.front else 0.0
            if self.rnd.random() < self.reorder:
                late += self.rnd.uniform(0.002, 0.05)
            self.seq += 1
            heapq.heappush(self.queue, (time.monotonic() + late, self.seq, sock, data, to))

    def run(self):
        while not self.stopped:
            wait = 0.05
            if self.queue:
                wait = max(0.0, min(wait, self.queue[0][0] - time.monotonic()))
            ready, _, _ = select.select([self.front, self.back], [], [], wait)
            for sock in ready:
                data, sender = sock.recvfrom(65536)
                if sock is self.front:
                    self.client = sender
                    self.schedule(self.back, data, ("127.0.0.1", DESIGNER_PORT))
                elif self.client:
                    self.schedule(self.front, data, self.client)
            now = time.monotonic()
            while self.queue and self.queue[0][0] <= now:
                _, _, sock, data, to = heapq.heappop(self.queue)
                sock.sendto(data, to)

    def stop(self):
        self.stopped = True
        self.join()
        self.front.close()
        self.back.close()


def run_network(probe, name, served, net, runs, seed):
    work = tempfile.mkdtemp(prefix="kalvo-lossy-")
    path = os.path.join(work, "served.kvod")
    with open(path, "wb") as f:
        f.write(served)
    old = package([(b"project", document(2))])
    designer = subprocess.Popen([probe, "serve", path, "Villa"], stdout=subprocess.PIPE)
    proxy = None
    outcome = {"served": 0, "old kept": 0, "other": 0}
    times = []
    try:
        if designer.stdout.readline().strip() != b"serving":
            sys.exit("the designer's server did not start")
        proxy = Proxy(net["loss"], net["dup"], net["delay"], net["reorder"], seed)
        proxy.start()
        for run in range(runs):
            folder = os.path.join(work, "viewer%d" % run)
            os.makedirs(os.path.join(folder, "projects"))
            target = os.path.join(folder, "projects", "Villa.kvod")
            with open(target, "wb") as f:
                f.write(old)
            result = subprocess.run([probe, "fetch", "127.0.0.1", str(PROXY_PORT), folder],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            words = result.stdout.split()
            if len(words) == 2:
                times.append(int(words[1]) / 1000)
            with open(target, "rb") as f:
                stored = f.read()
            others = set(os.listdir(os.path.join(folder, "projects"))) - {"Villa.kvod"}
            if others:
                outcome["other"] += 1
            elif stored == served and result.returncode == 0:
                outcome["served"] += 1
            elif stored == old and result.returncode == 1:
                outcome["old kept"] += 1
            else:
                outcome["other"] += 1
                shutil.copy(target, os.path.join(tempfile.gettempdir(), "kalvo-lossy-bad-%d.kvod" % run))
    finally:
        if proxy:
            proxy.stop()
        designer.kill()
        designer.wait()
        shutil.rmtree(work, ignore_errors=True)
    chunks = (len(served) + 2047) // 2048
    print("| %s | %s, %d chunks | %d | %d | %d | %d | %.1f s | %.1f s |" % (
        net["label"], name, chunks, runs, outcome["served"], outcome["old kept"], outcome["other"],
        statistics.median(times) if times else 0, max(times) if times else 0), flush=True)
    return outcome["other"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--quick", action="store_true", help="a few runs of each network")
    args = parser.parse_args()
    probe = os.path.join(args.build, "tests-bin", "transfer_probe")
    if not os.access(probe, os.X_OK):
        sys.exit("build %s first: cmake --build %s --target transfer_probe" % (probe, args.build))
    runs = 3 if args.quick else args.runs

    def net(label, loss=0.0, dup=0.0, delay=0.0, reorder=0.0):
        return {"label": label, "loss": loss, "dup": dup, "delay": delay, "reorder": reorder}

    plan = [
        (net("clean"), ["pictures", "one-colour BMP"], runs),
        (net("5 % loss", loss=0.05), ["pictures", "one-colour BMP"], runs),
        (net("15 % loss", loss=0.15), ["pictures", "one-colour BMP"], runs),
        (net("10 % doubled", dup=0.10), ["pictures", "one-colour BMP"], runs),
        (net("30 % doubled", dup=0.30), ["pictures", "one-colour BMP"], runs),
        (net("5 % loss, 10 % doubled, 0-20 ms late, 10 % reordered", 0.05, 0.10, 0.02, 0.10),
         ["pictures", "one-colour BMP"], runs),
        (net("0-2.5 s late", delay=2.5), ["small"], max(2, runs // 5)),
    ]
    print("| network | package | runs | served package stored | failed, old package kept | anything else "
          "| median time | longest |")
    print("|---|---|---|---|---|---|---|---|")
    bad = 0
    for seed, (n, names, count) in enumerate(plan):
        for name in names:
            bad += run_network(probe, name, PACKAGES[name](), n, count, seed)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
