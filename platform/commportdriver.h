#pragma once
// A serial port that is only opened and closed again: enough to find out which
// of the machine's serial ports can be used.
#include <QSerialPort>
#include <QString>
#include <QStringList>

class TCommPortDriver {
public:
    // Device path of the port, e.g. "/dev/ttyUSB0".
    QString PortName;

    // Opens PortName with the default settings (9600 baud, 8 data bits, no
    // parity, one stop bit, no flow control); false when it cannot be opened.
    bool Connect();
    void Disconnect();
    bool Connected() const { return m_port.isOpen(); }

    // Device paths of the serial ports the system reports, in natural order
    // (ttyS2 before ttyS10).
    static QStringList SystemPorts();

private:
    QSerialPort m_port;
};
