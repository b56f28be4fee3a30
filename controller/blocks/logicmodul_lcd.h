#pragma once

#include "logicmodul.h"

// Display block: a rising input 1 makes this block the active display page.
class LogicModul_LCD : public LogicModul
{
public:
    LogicModul_LCD(QString name, int a, int b);
    void execute() override;

    // The id of the display block whose input 1 rose last, in any project of
    // the process; empty until one does.
    static QString activeDisplayPage();

    bool lastIn1 = false;
};
