#pragma once

#include "logicmodul.h"

// True for exactly the step in which a selected edge of input 1 is seen.
class LogicModul_IMPULS : public LogicModul
{
    Q_OBJECT
public:
    LogicModul_IMPULS(QString name, int a, int b);
    ~LogicModul_IMPULS() override;

    void init() override;
    void execute() override;

    bool onRising = false;
    bool onFalling = false;
    bool lastIn1 = false;
};
