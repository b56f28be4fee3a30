#pragma once

#include "logicmodul.h"

// Selector: a rising edge on input k puts the option WERTk on the output.
class LogicModul_ASWITCH : public LogicModul
{
public:
    LogicModul_ASWITCH(QString name, int a, int b);
    void execute() override;

    bool lastIn[4] = {};
};
