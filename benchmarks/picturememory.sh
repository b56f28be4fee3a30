#!/bin/bash
# Peak memory of the viewer (Kalvo-VANT-Control) opening packages whose
# pictures are small in the file and large when decoded or shown, each beside
# a package with an empty page of the same size. Run by hand:
#
#   bash benchmarks/picturememory.sh build/suite [other-suite ...]
#
# Each argument is a folder holding a built Kalvo-VANT-Control (for example the
# suite of a build before and after a change); the figures of all of them are
# printed side by side. The viewer runs offscreen from a temporary copy (it
# unpacks the pictures beside itself) and is stopped once its peak resident
# memory (VmHWM) has not grown for two seconds after its window came up.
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
import struct, sys, zlib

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

def package(path, pagex, pagey, items, pictures):
    components = "".join(
        "<component><x>%d</x><y>%d</y><w>%d</w><h>%d</h><image_active>%s</image_active>"
        "<type>Picture</type></component>" % item for item in items)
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
PY

# Peak resident memory in MiB of one viewer run on a package.
peak() {
  local suite=$1 package=$2
  local dir=$work/run
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$suite/Kalvo-VANT-Control" "$dir/"
  QT_QPA_PLATFORM=offscreen "$dir/Kalvo-VANT-Control" "$package" >/dev/null 2>&1 &
  local pid=$! last=-1 still=0 hwm=0
  for _ in $(seq 1 600); do
    sleep 0.2
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo "$hwm")
    if [ "$hwm" = "$last" ]; then still=$((still + 1)); else still=0; last=$hwm; fi
    # Two seconds without growth once the window is up (the viewer shows it
    # right after the open; the picture decoding is all before that).
    [ "$still" -ge 10 ] && break
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $((hwm / 1024))
}

printf '%-52s' "package"
for suite in "$@"; do printf "%22s" "$suite"; done
echo
row() {
  local label=$1 package=$2
  shift 2
  printf '%-52s' "$label"
  for suite in "$@"; do printf '%18s MiB' "$(peak "$suite" "$package")"; done
  echo
}
sizes=$(stat -c %s "$work/a1.kvod")
row "page 1024x768, empty" "$work/a0.kvod" "$@"
row "one item of a 16384x16384 PNG ($((sizes / 1024)) KB package)" "$work/a1.kvod" "$@"
row "three items of that PNG" "$work/a3.kvod" "$@"
row "page 10000x10000, empty" "$work/b0.kvod" "$@"
row "four 10000x10000 items of an 8x8 PNG" "$work/b4.kvod" "$@"
row "eight 10000x10000 items of an 8x8 PNG" "$work/b8.kvod" "$@"
