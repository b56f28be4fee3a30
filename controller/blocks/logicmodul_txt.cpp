/*
 * Holds only the label text as an option; execute has nothing to compute or output.
 */
#include "logicmodul_txt.h"

LogicModul_TXT::LogicModul_TXT(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_TXT);
    addOption(QStringLiteral("TEXT"), QStringLiteral("Ein Anzeigetext"), 0, QStringLiteral("Anzeigetext"));
}

void LogicModul_TXT::execute() {}
