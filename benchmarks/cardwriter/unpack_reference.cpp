// The reference unpacker of the pipeline the card writer is measured against: reads a
// payload (4-byte big-endian length, zlib stream) on standard input and writes the
// unpacked bytes to standard output, with plain zlib and nothing else.
//
//   bench_unpack_reference [--check-first] < payload
//
// With --check-first it unpacks the whole payload once to nothing and writes only when
// that ends the stream soundly, then reads standard input again from its start (it must
// be a file): the work the card writer does before its first write.
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

bool writeAll(const unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(1, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Unpacks standard input from its current position; writes the bytes only when asked.
bool unpack(bool emit)
{
    std::vector<unsigned char> in(256 * 1024), out(512 * 1024);
    unsigned char length[4];
    if (std::fread(length, 1, 4, stdin) != 4)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    int rc = Z_OK;
    bool ok = true;
    while (ok && rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const size_t n = std::fread(in.data(), 1, in.size(), stdin);
            if (n == 0) {
                ok = false;
                break;
            }
            z.next_in = in.data();
            z.avail_in = uInt(n);
        }
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        ok = (rc == Z_OK || rc == Z_STREAM_END) && (!emit || writeAll(out.data(), out.size() - z.avail_out));
    }
    inflateEnd(&z);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--check-first") == 0) {
        if (!unpack(false) || std::fseek(stdin, 0, SEEK_SET) != 0)
            return 1;
    }
    return unpack(true) ? 0 : 1;
}
