#!/bin/bash
# Peak memory and open time of the viewer (Kalvo-VANT-Control) opening
# packages whose pictures are small in the file and large when decoded or
# shown, or whose structure claims more than the file holds, each beside a
# package with an empty page of the same size. Run by hand:
#
#   bash benchmarks/picturememory.sh build/suite [other-suite ...]
#
# Each argument is a folder holding a built Kalvo-VANT-Control (for example the
# suite of a build before and after a change); the figures of all of them are
# printed side by side. The viewer runs offscreen from a temporary copy (it
# unpacks the pictures beside itself) and is stopped once neither its peak
# resident memory (VmHWM) nor its processor time has grown for two seconds:
# the open is over and the window is up. The open time is the processor time
# it took until then; what it keeps is its resident memory (VmRSS) then.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 suite-folder [suite-folder ...]" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixtures: PNG files written row by row (the 16384 x 16384 picture never
# exists decoded here) and packages in the viewer's format.
python3 - "$work" <<'PY'
import base64, struct, sys, zlib

work = sys.argv[1]

def png(path, width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    row = b"\0" + bytes(rgb) * width
    z = zlib.compressobj(9)
    data = b"".join(z.compress(row) for _ in range(height)) + z.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))

def package(path, pagex, pagey, items, pictures, kind="Picture"):
    # A state picture shows the same picture in all its three states.
    states = "<image_inactive>%s</image_inactive><image_unknown>%s</image_unknown>"
    components = "".join(
        "<component><x>%d</x><y>%d</y><w>%d</w><h>%d</h><image_active>%s</image_active>" % item
        + (states % (item[4], item[4]) if kind == "StatePicture" else "")
        + "<type>%s</type></component>" % kind for item in items)
    project = ("<!DOCTYPE KalvoVantDesignerFile>\n<KalvoVantDesignerProject>\n"
               "<pagex>%d</pagex><pagey>%d</pagey>\n"
               "<Connections><Connection type=\"KalvoVANTConnection\"><host>127.0.0.1</host>"
               "<username>admin</username><password>x</password></Connection></Connections>\n"
               "<Pages><page><name>Eins</name><id>AAAAAAAAAAAAAAA1</id><background></background>"
               "<components>%s</components></page></Pages>\n</KalvoVantDesignerProject>\n"
               % (pagex, pagey, components)).encode("latin-1")
    entries = [("project", project)]
    for name in pictures:
        with open("%s/%s" % (work, name), "rb") as f:
            entries.append(("icons/" + name, f.read()))
    head = "SOH\nVersion:2.01c\nSOFAT\n" + "".join("%s|%d\n" % (n, len(b)) for n, b in entries) + "EOFAT\nEOH\n"
    with open(path, "wb") as f:
        f.write(head.encode("latin-1"))
        for _, data in entries:
            f.write(data)

png(work + "/huge.png", 16384, 16384, (200, 30, 30))
png(work + "/tiny.png", 8, 8, (30, 200, 30))
package(work + "/a0.kvod", 1024, 768, [], [])
package(work + "/a1.kvod", 1024, 768, [(10, 10, 300, 300, "huge.png")], ["huge.png"])
package(work + "/a3.kvod", 1024, 768, [(10 + 310 * i, 10, 300, 300, "huge.png") for i in range(3)], ["huge.png"])
package(work + "/b0.kvod", 10000, 10000, [], [])
package(work + "/b4.kvod", 10000, 10000, [(0, 0, 10000, 10000, "tiny.png")] * 4, ["tiny.png"])
package(work + "/b8.kvod", 10000, 10000, [(0, 0, 10000, 10000, "tiny.png")] * 8, ["tiny.png"])

# Pictures whose structure claims what the file does not hold.
def put(name, data):
    with open("%s/%s" % (work, name), "wb") as f:
        f.write(data)
gif = bytearray(bytes.fromhex("474946383961010001008000" "00ffffff000000"
                              "21f90401000000002c000000000100010000" "0202440100" "3b"))
gif[6:10] = struct.pack("<HH", 8192, 8192)  # a screen of 8192 x 8192 for one pixel
put("screen.gif", bytes(gif))
with open(work + "/tiny.png", "rb") as f:
    tiny = f.read()
put("text.png", tiny[:33] + struct.pack(">I", 0x7fffffff) + b"tEXt" + b"x" * 2400 + tiny[33:])
with open(work + "/huge.png", "rb") as f:
    huge = f.read()
put("listed.ico", struct.pack("<HHHBBBBHHII", 0, 1, 1, 16, 16, 0, 0, 1, 32, len(huge), 22) + huge)
put("inner.svg", b'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
    b'width="64" height="64"><image width="64" height="64" xlink:href="data:image/png;base64,'
    + base64.b64encode(huge) + b'"/></svg>')
for name in ("screen.gif", "text.png", "listed.ico", "inner.svg"):
    package(work + "/c-" + name + ".kvod", 1024, 768, [(10, 10, 300, 300, name)], [name])
# The GIF in ten state items: thirty uses.
package(work + "/c10-screen.gif.kvod", 1024, 768, [(10 + 30 * i, 10, 100, 100, "screen.gif") for i in range(10)],
        ["screen.gif"], kind="StatePicture")
# Many items sharing one large picture.
png(work + "/p8192.png", 8192, 8192, (30, 30, 200))
png(work + "/p4000.png", 4000, 4000, (30, 200, 200))
package(work + "/d50.kvod", 1024, 768, [(10 + 20 * i, 10, 100, 100, "p8192.png") for i in range(50)],
        ["p8192.png"], kind="StatePicture")
package(work + "/e1.kvod", 1024, 768, [(10, 10, 100, 100, "p4000.png")], ["p4000.png"])
package(work + "/e100.kvod", 1024, 768, [(10 + 9 * i, 10, 100, 100, "p4000.png") for i in range(100)],
        ["p4000.png"])
PY

# Peak and kept resident memory in MiB and processor seconds of one viewer
# run on a package, as "peak kept seconds".
peak() {
  local suite=$1 package=$2
  local dir=$work/run
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$suite/Kalvo-VANT-Control" "$dir/"
  QT_QPA_PLATFORM=offscreen "$dir/Kalvo-VANT-Control" "$package" >/dev/null 2>&1 &
  local pid=$! last=-1 still=0 hwm=0 rss=0 ticks=0
  # At most ten minutes: the slowest open of the old code took two.
  for _ in $(seq 1 3000); do
    sleep 0.2
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo "$hwm")
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo "$rss")
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$ticks")
    if [ "$hwm $ticks" = "$last" ]; then still=$((still + 1)); else still=0; last="$hwm $ticks"; fi
    # Two seconds without growth once the window is up (the viewer shows it
    # right after the open; the picture decoding is all before that).
    [ "$still" -ge 10 ] && break
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$((hwm / 1024)) $((rss / 1024)) $(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz}')"
}

printf '%-58s' "package"
for suite in "$@"; do printf "%40s" "$suite (peak, kept, time)"; done
echo
row() {
  local label=$1 package=$2
  shift 2
  printf '%-58s' "$label"
  for suite in "$@"; do
    read -r mib kept seconds <<<"$(peak "$suite" "$package")"
    printf '%14s MiB %8s MiB %8s s' "$mib" "$kept" "$seconds"
  done
  echo
}
sizes=$(stat -c %s "$work/a1.kvod")
row "page 1024x768, empty" "$work/a0.kvod" "$@"
row "one item of a 16384x16384 PNG ($((sizes / 1024)) KB package)" "$work/a1.kvod" "$@"
row "three items of that PNG" "$work/a3.kvod" "$@"
row "page 10000x10000, empty" "$work/b0.kvod" "$@"
row "four 10000x10000 items of an 8x8 PNG" "$work/b4.kvod" "$@"
row "eight 10000x10000 items of an 8x8 PNG" "$work/b8.kvod" "$@"
row "43-byte GIF, screen 8192x8192, frame 1x1" "$work/c-screen.gif.kvod" "$@"
row "ten state items of that GIF" "$work/c10-screen.gif.kvod" "$@"
row "PNG claiming a 2 GB text chunk" "$work/c-text.png.kvod" "$@"
row "ICO listing 16x16, holding the 16384x16384 PNG" "$work/c-listed.ico.kvod" "$@"
row "64x64 SVG embedding the 16384x16384 PNG" "$work/c-inner.svg.kvod" "$@"
row "50 state items sharing one 8192x8192 PNG" "$work/d50.kvod" "$@"
row "one item of a 4000x4000 PNG" "$work/e1.kvod" "$@"
row "100 items sharing that PNG" "$work/e100.kvod" "$@"
