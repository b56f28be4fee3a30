#pragma once

#include "blocktest.h"
#include "logicmodul.h"

#include <QSignalSpy>
#include <QStringList>
#include <memory>

// Helpers shared by the bus-block tests.
namespace BusTest {

using BlockTest::make;

inline std::unique_ptr<QSignalSpy> watch(LogicModul *block)
{
    return std::make_unique<QSignalSpy>(block, &LogicModul::sendBusData);
}

// Takes what the spy caught as "id:text" lines (setData false is marked "?").
inline QStringList takeSent(QSignalSpy &spy)
{
    QStringList sent;
    for (const QList<QVariant> &args : qAsConst(spy)) {
        const int id = args.at(0).value<uchar>();
        sent << QString("%1:%2%3").arg(id).arg(args.at(1).toString(), args.at(2).toBool() ? "" : "?");
    }
    spy.clear();
    return sent;
}

inline QList<double> outputValues(const LogicModul &block)
{
    QList<double> values;
    for (int i = 0; block.output(i); ++i)
        values << block.output(i)->value();
    return values;
}

// Sets the inputs from a digit string: input k is character k-1.
inline void setInputs(LogicModul &block, const QString &digits)
{
    for (int i = 0; i < digits.size(); ++i)
        block.input(i)->setValue(digits[i] == '1');
}

} // namespace BusTest
