// Feeds any bytes to the module flasher's firmware list reader as the content
// of "update.txt": rows, entry names and commands, with the port put in. No
// input may crash, and no command may be longer than the flasher takes.
#include "firmwarelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &row : FirmwareListRows(bytes)) {
        (void)FirmwareEntryName(row);
        const QString command = FirmwareEntryCommand(row);
        if (command.size() > kMaxCommandLength)
            __builtin_trap();
        (void)SubstitutePort(command, QStringLiteral("/dev/ttyUSB0"));
        (void)IsPlainDevicePath(row);
    }
    return 0;
}
