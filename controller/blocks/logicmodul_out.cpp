/*
 * Declares the terminal's input and its label; the empty execute passes the received value
 * nowhere.
 */
#include "logicmodul_out.h"

LogicModul_OUT::LogicModul_OUT(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_OUT);
    addInput(1);
    addOption(QStringLiteral("NAME"), QString(), 0, QStringLiteral("Bezeichnung"));
}

void LogicModul_OUT::execute() {}
