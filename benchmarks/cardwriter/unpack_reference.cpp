// The reference unpacker of the pipeline the card writer is measured against: reads a
// payload (4-byte big-endian length, zlib stream) on standard input and writes the
// unpacked bytes to standard output, with plain zlib and nothing else.
#include <cstdio>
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

} // namespace

int main()
{
    std::vector<unsigned char> in(256 * 1024), out(512 * 1024);
    unsigned char length[4];
    if (std::fread(length, 1, 4, stdin) != 4)
        return 1;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return 1;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const size_t n = std::fread(in.data(), 1, in.size(), stdin);
            if (n == 0)
                return 1;
            z.next_in = in.data();
            z.avail_in = uInt(n);
        }
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            return 1;
        if (!writeAll(out.data(), out.size() - z.avail_out))
            return 1;
    }
    inflateEnd(&z);
    return 0;
}
