/*
 * Qt's message handler is a plain function, so it finds the living capture through one file-wide
 * pointer, stores the text and passes the message on to the handler that was installed before.
 */
#include "debugcapture.h"

#include <cstdio>

namespace {
DebugCapture *active = nullptr;
}

DebugCapture::DebugCapture()
{
    Q_ASSERT(!active);
    active = this;
    m_previous = qInstallMessageHandler(&DebugCapture::handler);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

void DebugCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    DebugCapture *self = active;
    if (!self)
        return;
    {
        // The lock ends before forwarding, so the previous handler never runs with this mutex
        // held.
        QMutexLocker lock(&self->m_mutex);
        self->m_messages.append(message);
    }
    if (self->m_previous)
        self->m_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QStringList DebugCapture::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

bool DebugCapture::contains(const QString &text) const
{
    // Searches a copy, so logging threads are not held up.
    const QStringList all = messages();
    for (const QString &message : all) {
        if (message.contains(text))
            return true;
    }
    return false;
}

void DebugCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}
