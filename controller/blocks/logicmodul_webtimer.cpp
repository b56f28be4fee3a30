/*
 * Declares one digital output and two options, a label and the ID; nothing here evaluates the ID.
 */
#include "logicmodul_webtimer.h"

LogicModul_WEBTIMER::LogicModul_WEBTIMER(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_WEBTIMER);
    addOutput(0);
    addOption(QStringLiteral("NAME"), QString(), 0, QStringLiteral("Bezeichnung"));
    addOption(QStringLiteral("ID"), QString(), 1, QStringLiteral("Webtimer ID"));
}
