#include "optionvalue.h"

#include <cmath>

namespace OptionValue {

double toDouble(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The toolkit also reads "nan" and "inf"; they are no numbers to a block.
    return ok && std::isfinite(v) ? v : 0.0;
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
