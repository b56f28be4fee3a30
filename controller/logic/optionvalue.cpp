#include "optionvalue.h"

namespace OptionValue {

double toDouble(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

int toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

qint64 toLongLong(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

bool toFlag(const QString &text) { return toInt(text) != 0; }

} // namespace OptionValue
