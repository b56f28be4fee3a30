#pragma once

#include "logicmodul.h"

// True while the input lies strictly between LOWER and UPPER.
class LogicModul_BEREICH : public LogicModul
{
public:
    LogicModul_BEREICH(QString name, int a, int b);
    void execute() override;
    void init() override;

    double lower = 0;
    double upper = 0;
};
