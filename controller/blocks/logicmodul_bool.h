#pragma once

#include "logicmodul.h"

// Free truth table of four inputs, one flag option per input combination.
class LogicModul_BOOL : public LogicModul
{
public:
    LogicModul_BOOL(QString name, int a, int b);
    void execute() override;
    void init() override;

    bool table[16] = {};
    // True until the table has been read from the options; set again at every
    // run start so that option edits between runs take effect.
    bool tablePending = true;
};
