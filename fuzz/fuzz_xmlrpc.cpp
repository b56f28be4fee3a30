// Feeds any bytes to the XML-RPC readers: as the central's answer to a
// getValue and as a callback request holding event calls.
#include "rpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QVariant value = RPC::parseResponseBody(QString::fromUtf8(bytes));
    (void)value.toString();
    for (const RPCClient::EventCall &call : RPCClient::eventCalls(bytes))
        (void)call.value.toString();
    return 0;
}
