#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointF>

// One connector of a block: an input or an output holding a single value.
// Digital ports (type 0) store 0 or 1, analog ports (type 1) any double.
class Port : public QObject
{
    Q_OBJECT
public:
    Port(int type, int flag, QObject *parent = nullptr);

    double value() const { return m_value; }
    bool isTrue() const { return m_value != 0.0; } // NaN != 0, so NaN is true
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    QDateTime lastChange() const { return QDateTime::fromMSecsSinceEpoch(m_lastChangeMs); }
    int flag() const { return m_flag; }

    // Inline: every block writes its outputs in every simulation step, and
    // most writes change nothing.
    void setValue(double x)
    {
        double stored = x;
        if (m_type == 0)
            stored = (x != 0.0) ? 1.0 : 0.0;
        else if (m_type != 1) {
            reportUnknownType();
            return;
        }
        const double previous = m_value;
        m_value = stored;
        // Comparisons with NaN are false, so a NaN on either side counts as a change.
        if (stored == previous && !forceNotify)
            return;
        changed();
    }
    void setValue(bool b) { setValue(b ? 1.0 : 0.0); }

    // One-shot: the next setValue notifies even when the value stays the same.
    bool forceNotify = false;

signals:
    void valueChanged(Port *self);
    void onPosChange(QPointF point);
    void onDeleted();

private:
    void changed();
    static void reportUnknownType();

    // What a step reads of every port (with forceNotify) sits together in the
    // first 16 bytes after the object's base, so that it lies in one cache
    // line wherever the port was allocated.
    bool m_connected = false;
    int m_type;
    double m_value = 0.0;
    int m_flag;
    // Milliseconds since the epoch: cheap to take at every change, unlike
    // the local time.
    qint64 m_lastChangeMs;
};
