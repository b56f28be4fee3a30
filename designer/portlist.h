#pragma once

#include <QList>
#include <QString>

class Module;

// The controller's port-list reply: records separated by "|", fields
// "key=value" separated by "&".
namespace PortList {

// The modules of a reply: "Virtual Inputs", "Virtual Outputs", then one
// module per bus-module record. The caller owns them.
QList<Module *> modules(const QString &body);

} // namespace PortList
