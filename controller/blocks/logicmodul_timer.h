#pragma once

#include "logicmodul.h"

#include <QTime>

// Retriggerable pulse: a rising edge on input 1 (re)starts a period of
// "SEKUNDEN" seconds, a rising edge on input 2 ends it early.
class LogicModul_TIMER : public LogicModul
{
public:
    LogicModul_TIMER(QString name, int a, int b);

    void execute() override;

    bool running = false;
    QTime startTime;
    bool lastIn1 = false;
    bool lastIn2 = false;

private:
    void readOptions();

    OptionStamp m_read;
    NumberOption m_shownSeconds{QStringLiteral("CUR_COUNT")};
    int m_period = 0;
};
