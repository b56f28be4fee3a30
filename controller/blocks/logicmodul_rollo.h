#pragma once

#include "logicmodul.h"

#include <QDateTime>

// Roller-shutter drive: two interlocked direction outputs, stop on any
// command edge while running, and a run-time limit of "TIME" seconds.
class LogicModul_ROLLO : public LogicModul
{
public:
    enum Motion { Direction1 = 0, Direction2 = 1, Stopped = 2 };

    LogicModul_ROLLO(QString name, int a, int b);

    void init() override;
    void execute() override;

    bool lastIn[5] = {false, false, false, false, false};
    int motion = Stopped;
    QDateTime startTime;
    int runTime = 0;
};
