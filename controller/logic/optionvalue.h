#pragma once

#include <QString>

// Option texts are read as decimals ("." as the point) or as base-10
// integers; a text that is not a number counts as 0.
namespace OptionValue {

double toDouble(const QString &text);
int toInt(const QString &text);
qint64 toLongLong(const QString &text);
bool toFlag(const QString &text); // integer reading != 0

} // namespace OptionValue
