/*
 * Raises its output in onEvent when a ring passes the filters and takes it back in execute. The
 * filters are copied from the options by init, so a changed option counts only after the next
 * init.
 */
#include "logicmodul_fritz.h"

#include "optionvalue.h"

#include <QDebug>

LogicModul_FRITZ::LogicModul_FRITZ(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_FRITZ);
    addOutput(0);
    addOption(QStringLiteral("MSN"), QStringLiteral("0"), 0, QStringLiteral("MSN"));
    addOption(QStringLiteral("NUMBER"), QStringLiteral("0"), 0, QStringLiteral("Nummern (mit Komma getrennt)"));
    addOption(QStringLiteral("TYPE"), QStringLiteral("0"), 1,
              QStringLiteral("CallType ( 0 = All, 1 = Nummer, 2 = Nicht Nummer )"));
}

void LogicModul_FRITZ::init()
{
    msn = option(QStringLiteral("MSN"));
    // Entries are compared whole and blanks are kept: "1, 2" does not list the caller "2".
    numbers = option(QStringLiteral("NUMBER")).split(QLatin1Char(','));
    callType = OptionValue::toInt(option(QStringLiteral("TYPE")));
}

void LogicModul_FRITZ::onEvent(QString type, QString data)
{
    if (type != QLatin1String("FRITZ"))
        return;
    // Fields: 1 the event word, 3 the caller, 4 the called own number.
    const QStringList fields = data.split(QLatin1Char(';'));
    if (fields.size() < 5) {
        qDebug() << "Call monitor event with" << fields.size() << "fields ignored";
        return;
    }
    if (fields.at(1) != QLatin1String("RING"))
        return;
    // An empty "MSN" accepts calls to every own number; the default "0" does not.
    if (!msn.isEmpty() && fields.at(4) != msn)
        return;
    const bool listed = numbers.contains(fields.at(3));
    switch (callType) {
    case 0:
        outputs[0]->setValue(true);
        break;
    case 1:
        if (listed)
            outputs[0]->setValue(true);
        break;
    case 2:
        if (!listed)
            outputs[0]->setValue(true);
        break;
    default:
        break;
    }
}

// An event holds output 1 through the first step after it.
void LogicModul_FRITZ::execute()
{
    // The first step after a ring finds lastOut false and keeps the output; the second clears it.
    // Another ring between the two does not lengthen the pulse.
    if (lastOut && outputs[0]->isTrue())
        outputs[0]->setValue(false);
    lastOut = outputs[0]->isTrue();
}
