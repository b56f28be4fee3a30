#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

class LogicModul;

// Helpers of the tests that make blocks by their type text.
namespace BlockTest {

using Block = std::unique_ptr<LogicModul>;

// A new block of the type, named id (type + "1" when not given); a type without
// a block is fatal.
Block make(const QString &type, const QString &id);
Block make(const QString &type);

// The block's declared options as "key=default:kind:label" joined by '|'.
QString describeOptions(const LogicModul &block);

} // namespace BlockTest

// Base of the test cases whose blocks run on the fixed clock: every test
// function starts at noon of a plain date without a daylight-saving change
// nearby, and the system clock is back after it.
class FixedClockTest : public QObject
{
    Q_OBJECT
public:
    static const QDateTime noon;

private slots:
    void init();
    void cleanup();
};
