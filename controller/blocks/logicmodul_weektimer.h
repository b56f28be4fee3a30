#pragma once

#include "logicmodul.h"

#include <QTime>

// A weekly switch with on and off times and day flags. Its step leaves the
// output alone: the output is switched from outside (by hand in the
// simulation). init prepares the schedule from the options.
class LogicModul_WEEKTIMER : public LogicModul
{
public:
    LogicModul_WEEKTIMER(QString name, int a, int b);

    void init() override;
    void execute() override {}

    // "hhmmss" as hh << 16 | mm << 8 | ss; a missing or non-numeric pair is 0.
    static int packTime(const QString &hhmmss);
    static int packTime(const QTime &time);

    // Index 1 (Monday) to 7 (Sunday); index 0 repeats Sunday.
    int days[8] = {};
    int onTime = 0;
    int offTime = 0;
    bool overnight = false;
    QTime initTime;
    int initTimePacked = 0;
};
