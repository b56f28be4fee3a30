/*
 * Hands each message to qDebug(), which quotes and escapes the text.
 */
#include "ipcdebugger.h"

#include <QDebug>

void IPCDebugger::SendDebugMessage(const QString &text, DEBUG_TYPE)
{
    qDebug().nospace() << "IPCDebugMessage: " << text;
}
