#include "droppingport.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

DroppingPort::DroppingPort()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // A backlog of 0 leaves room for one connection that is never accepted.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("no listener on 127.0.0.1");
    m_port = ntohs(address.sin_port);

    // That one connection fills the queue; from then on the system drops
    // every attempt unanswered.
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), length) != 0)
        qFatal("the queue of 127.0.0.1:%u could not be filled", unsigned(m_port));
}

DroppingPort::~DroppingPort()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}
