// Feeds any bytes to the designer's project server as one request datagram:
// it is "START" or an offset inside the 32-bit range, never anything else.
#include "projecttransfer.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    const ProjectRequest request = parseProjectRequest(datagram);
    if (request.start && request.offset != 0)
        __builtin_trap();
    if (request.offset < INT_MIN || request.offset > INT_MAX)
        __builtin_trap();
    return 0;
}
