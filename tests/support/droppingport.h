#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 whose listener never accepts and whose queue of
// pending connections is already full: the system drops every further
// connection attempt without an answer, as a controller that has hung or a
// firewall that swallows them. A client's attempt stays unanswered until it
// gives up. Closed with the object.
class DroppingPort
{
public:
    DroppingPort();
    ~DroppingPort();
    DroppingPort(const DroppingPort &) = delete;
    DroppingPort &operator=(const DroppingPort &) = delete;

    quint16 port() const { return m_port; }
    operator quint16() const { return port(); }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
