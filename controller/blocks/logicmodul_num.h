#pragma once

#include "logicmodul.h"

// A constant put on the output at every run start.
class LogicModul_NUM : public LogicModul
{
public:
    LogicModul_NUM(QString name, int a, int b);
    void execute() override;
    void init() override;
};
