#pragma once

#include "logicmodul.h"

// A block with a chosen number of digital inputs and outputs, independent of
// the block library's classes.
class TestBlock : public LogicModul
{
public:
    TestBlock(const QString &id, int inputs, int outputs, const QString &type = QStringLiteral("TESTBLOCK"))
        : LogicModul(id, -1, -1)
    {
        setTypeName(type);
        for (int i = 0; i < inputs; ++i)
            addInput(0);
        for (int i = 0; i < outputs; ++i)
            addOutput(0);
    }
    void execute() override {}
};
