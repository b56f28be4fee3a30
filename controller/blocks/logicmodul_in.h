#pragma once

#include "logicmodul.h"

// A four-input AND under the type name "IN"; the factory never makes it
// (its "IN" is the virtual input block LogicModul_DEBUGIN).
class LogicModul_IN : public LogicModul
{
public:
    LogicModul_IN(QString name, int a, int b);
    void execute() override;
};
