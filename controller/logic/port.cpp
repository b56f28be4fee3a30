#include "port.h"

#include "clock.h"

#include <QDebug>

Port::Port(int type, int flag, QObject *parent)
    : QObject(parent), m_lastChangeMs(Clock::currentMSecsSinceEpoch()), m_type(type), m_flag(flag)
{
}

void Port::setValue(double x)
{
    double stored;
    if (m_type == 0)
        stored = (x != 0.0) ? 1.0 : 0.0;
    else if (m_type == 1)
        stored = x;
    else {
        qDebug() << "Unknown port type.";
        return;
    }
    const double previous = m_value;
    m_value = stored;
    // Comparisons with NaN are false, so a NaN on either side counts as a change.
    const bool same = (stored == previous);
    if (same && !forceNotify)
        return;
    forceNotify = false;
    m_lastChangeMs = Clock::currentMSecsSinceEpoch();
    emit valueChanged(this);
}
