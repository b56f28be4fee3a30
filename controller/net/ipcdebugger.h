#pragma once

#include <QString>

// Sink for the diagnostics of the controller-side clients: every message
// becomes one line of the debug output. Static members only.
class IPCDebugger
{
public:
    // The kind of a message as the callers pass it; the sink does not use it.
    enum DEBUG_TYPE {
        DEBUG_RPC = 16,  // XML-RPC link
        DEBUG_IRCP = 32, // IRCP client
    };

    // Writes: IPCDebugMessage: "text" (control characters and quotes in the
    // text are escaped, so a message stays on one line).
    static void SendDebugMessage(const QString &text, DEBUG_TYPE type);

    IPCDebugger() = delete;
};
