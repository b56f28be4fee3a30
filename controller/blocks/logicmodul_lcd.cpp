#include "logicmodul_lcd.h"

namespace {
// Shared by every display block of the process; outlives blocks and projects.
QString &activePage()
{
    static QString page;
    return page;
}
} // namespace

LogicModul_LCD::LogicModul_LCD(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_LCD);
    for (int i = 0; i < 13; ++i)
        addInput(0);
}

QString LogicModul_LCD::activeDisplayPage()
{
    return activePage();
}

// Only input 1 is read: its rise takes the page for this block.
void LogicModul_LCD::execute()
{
    const bool in = inputs[0]->isTrue();
    if (!lastIn1 && in) {
        activePage() = name();
        setOption(QStringLiteral("*BG"), QString());
    }
    lastIn1 = in;
}
