#pragma once

#include <QString>
#include <QStringList>

class LogicModul;

// Makes a new block of the given type name (exact, case-sensitive match), or
// null for an unknown name. The caller owns the block.
LogicModul *createLogicModul(const QString &type, const QString &id, int a, int b);

// The 48 type names the factory knows, in the order it compares them.
QStringList blockTypeNames();
