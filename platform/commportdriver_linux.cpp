/*
 * Tries out a serial port by opening it with fixed line settings, and lists the ports that can be
 * tried.
 */
#include "commportdriver.h"

#include <QCollator>
#include <QSerialPortInfo>
#include <algorithm>

bool TCommPortDriver::Connect()
{
    // QSerialPort refuses to open twice, so a port left open from an earlier call is closed first.
    Disconnect();
    m_port.setPortName(PortName);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    const bool configured = m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setDataBits(QSerialPort::Data8)
                            && m_port.setParity(QSerialPort::NoParity)
                            && m_port.setStopBits(QSerialPort::OneStop)
                            && m_port.setFlowControl(QSerialPort::NoFlowControl);
    // One refused setting closes the port again, so Connected() agrees with the false returned
    // here.
    if (!configured)
        m_port.close();
    return configured;
}

void TCommPortDriver::Disconnect()
{
    if (m_port.isOpen())
        m_port.close();
}

QStringList TCommPortDriver::SystemPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    QCollator collator;
    // Digit runs compare as numbers, so 2 sorts before 10.
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    ports.removeDuplicates();
    return ports;
}
