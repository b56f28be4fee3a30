#pragma once

#include "logicmodul.h"

// Set/reset flip-flop: input 1 sets, input 2 clears (clear wins). Its only
// state is the output port's value.
class LogicModul_FF : public LogicModul
{
public:
    LogicModul_FF(QString name, int a, int b);
    void execute() override;
};
