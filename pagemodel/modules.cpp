/*
 * Holds the controller modules with their ports and moves them to and from the project's XML. A
 * module creates its ports, through addPort() or loadPorts(), and owns them; each port points back
 * to its module to build its display name and its key. The key is the text by which items refer to
 * a port.
 */
#include "modules.h"

#include "xmlutil.h"

namespace {
// The placeholder is stored in place of the empty text, so it is also what save() writes.
QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("???") : text;
}
} // namespace

namespace pagemodel {

Port::Port(const QString &name, int number, int type, const QString &subsection, Module *parent)
    : QObject(parent), m_name(orUnknown(name)), m_type(type), m_number(number), m_module(parent),
      m_subsection(orUnknown(subsection))
{
}

void Port::save(QDomDocument doc, QDomElement port) const
{
    appendElement(doc, port, QStringLiteral("name"), m_name);
    appendElement(doc, port, QStringLiteral("port"), m_number);
    appendElement(doc, port, QStringLiteral("subsection"), m_subsection);
    appendElement(doc, port, QStringLiteral("type"), m_type);
}

QString Port::displayName() const
{
    return (m_module ? m_module->name() : QStringLiteral("???")) + QLatin1Char('.') + m_name;
}

// Port 3 of type 0 on a module with id "M1" gives "ITM_M1_OUT3". Types 0 and 2 share "OUT", and 1
// and 3 share "IN", so two such ports with the same number on one module get the same key. Any
// other type leaves the direction empty.
QString Port::key() const
{
    QString direction;
    if (m_type == 0 || m_type == 2)
        direction = QStringLiteral("OUT");
    else if (m_type == 1 || m_type == 3)
        direction = QStringLiteral("IN");

    const QString id = m_module ? m_module->id() : QString();
    QString object = id;
    int port = m_number;
    // The virtual modules stand for the logic's IN and OUT blocks: block k is port k - 1.
    if (id == QLatin1String("OUT") || id == QLatin1String("IN")) {
        // Port 0 of type 1 on the module "OUT" becomes "ITM_OUT1_IN0": the number moves into the
        // object's name and the port itself is always 0.
        object = id + QString::number(m_number + 1);
        port = 0;
    }
    return QStringLiteral("ITM_") + object + QLatin1Char('_') + direction + QString::number(port);
}

QString Port::typeName() const
{
    switch (m_type) {
    case 0: return QStringLiteral("Output");
    case 1: return QStringLiteral("Input");
    case 2: return QStringLiteral("ADC Output");
    case 3: return QStringLiteral("ADC Input");
    default: return QStringLiteral("Unknown Type");
    }
}

} // namespace pagemodel

// Only the name and the room get the placeholder. The id stays as given because Port::key() builds
// on it.
Module::Module(const QString &name, const QString &id, const QString &type, int busid,
               const QString &room, QObject *parent)
    : QObject(parent), m_id(id), m_name(orUnknown(name)), m_room(orUnknown(room)), m_type(type),
      m_busid(busid)
{
}

void Module::save(QDomDocument doc, QDomElement parent) const
{
    QDomElement module = appendElement(doc, parent, QStringLiteral("module"), QString());
    appendElement(doc, module, QStringLiteral("busid"), m_busid);
    appendElement(doc, module, QStringLiteral("id"), m_id);
    appendElement(doc, module, QStringLiteral("name"), m_name);
    appendElement(doc, module, QStringLiteral("room"), m_room);
    appendElement(doc, module, QStringLiteral("type"), m_type);
    QDomElement ports = appendElement(doc, module, QStringLiteral("ports"), QString());
    for (const pagemodel::Port *port : m_ports) {
        // QDom elements are shared handles, so what the port adds to its copy lands in the
        // document. The port's number is again an element named "port", inside this one.
        QDomElement element = appendElement(doc, ports, QStringLiteral("port"), QString());
        port->save(doc, element);
    }
}

pagemodel::Port *Module::addPort(const QString &name, int number, int type, const QString &subsection)
{
    // The module is the port's QObject parent and deletes it, so callers must not.
    auto *port = new pagemodel::Port(name, number, type, subsection, this);
    m_ports.append(port);
    return port;
}

void Module::loadPorts(const QDomNodeList &ports)
{
    for (int i = 0; i < ports.count(); ++i) {
        const QDomNodeList fields = ports.at(i).childNodes();
        // Ports are added to those already there, so loading twice doubles them. A number that
        // cannot be read becomes 0, which as a type means an output.
        addPort(findElement(fields, QStringLiteral("name")).text(),
                findElement(fields, QStringLiteral("port")).text().toInt(),
                findElement(fields, QStringLiteral("type")).text().toInt(),
                findElement(fields, QStringLiteral("subsection")).text());
    }
}
