#pragma once

#include "logicmodul.h"

// Toggle: each rising edge of the input flips the output.
class LogicModul_BI : public LogicModul
{
public:
    LogicModul_BI(QString name, int a, int b);
    void execute() override;

    // Input 1 as it was at the end of the previous step; lives with the block.
    bool lastIn1 = false;
};
