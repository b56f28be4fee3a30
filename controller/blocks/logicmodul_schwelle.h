#pragma once

#include "logicmodul.h"

// Threshold switch with hysteresis: off at or below SCHWELLEDOWN, on at or
// above SCHWELLEUP, unchanged between.
class LogicModul_SCHWELLE : public LogicModul
{
public:
    LogicModul_SCHWELLE(QString name, int a, int b);
    void execute() override;
    void init() override;

    double upThreshold = 0;
    double downThreshold = 0;
};
