#pragma once

#include "logicmodul.h"

// HomeMatic block: carries its ports so projects load; computes nothing.
class LogicModul_HMRPC : public LogicModul
{
public:
    LogicModul_HMRPC(QString name, int a, int b);
    void execute() override;
};
