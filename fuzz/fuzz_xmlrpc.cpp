// Feeds any bytes to the XML-RPC readers: as the central's answer to a
// getValue, and as a callback request (header lines, then the body of the
// announced length) holding event calls.
#include "rpc.h"

namespace {

void readAnswer(const QByteArray &bytes)
{
    const QVariant value = RPC::parseResponseBody(QString::fromUtf8(bytes));
    (void)value.toString();
}

void readCallback(const QByteArray &bytes)
{
    QMap<QString, QString> header;
    int pos = 0;
    while (pos < bytes.size()) {
        const int end = bytes.indexOf('\n', pos);
        if (end < 0 || end + 1 > RPCClient::maxHeadBytes)
            return; // the header never ends, or not within its bound
        const bool more = RPCClient::readHeaderLine(bytes.mid(pos, end + 1 - pos), &header);
        pos = end + 1;
        if (!more)
            break;
    }
    const int length = RPCClient::bodyLength(header);
    if (length > RPCClient::maxBodyBytes)
        return;
    const QByteArray body = bytes.mid(pos, length);
    for (const RPCClient::EventCall &call : RPCClient::eventCalls(body))
        (void)call.value.toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    readAnswer(bytes);
    readCallback(bytes);
    for (const RPCClient::EventCall &call : RPCClient::eventCalls(bytes))
        (void)call.value.toString();
    return 0;
}
