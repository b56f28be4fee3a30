/*
 * Finishes a Port::setValue that must notify: forceNotify is cleared before the signal, so a
 * receiver can set it again.
 */
#include "port.h"

#include "clock.h"

#include <QDebug>

Port::Port(int type, int flag, QObject *parent)
    : QObject(parent), m_type(type), m_flag(flag), m_lastChangeMs(Clock::currentMSecsSinceEpoch())
{
}

void Port::changed()
{
    forceNotify = false;
    m_lastChangeMs = Clock::currentMSecsSinceEpoch();
    emit valueChanged(this);
}

void Port::reportUnknownType()
{
    qDebug() << "Unknown port type.";
}
