/*
 * Applies one of four arithmetic operations to two inputs at each step. The operation number is
 * kept in a member and read again only after the options have changed, so the option text is not
 * converted in every step.
 */
#include "logicmodul_calc.h"

#include "optionvalue.h"

LogicModul_CALC::LogicModul_CALC(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_CALC);
    addInput(1);
    addInput(1);
    addOutput(1);
    addOption(QStringLiteral("TYPE"), QStringLiteral("0"), 5, QStringLiteral("Operation"),
              {{0, QStringLiteral("Addition (In1 + In2)")},
               {1, QStringLiteral("Subtration (In1 - In2)")},
               {2, QStringLiteral("Multiplikation (In1 * In2)")},
               {3, QStringLiteral("Division (In1 / In2)")}});
}

// Division by zero gives the IEEE result (infinity or NaN), passed on like
// any other value. An unknown operation leaves the output as it is.
void LogicModul_CALC::execute()
{
    if (optionsChangedSince(m_read)) {
        m_hasOperation = options.contains(QStringLiteral("TYPE"));
        m_operation = OptionValue::toInt(option(QStringLiteral("TYPE")));
    }
    // Without the option "TYPE" the output is forced to 0, unlike an unknown number such as 7,
    // which keeps the last result.
    if (!m_hasOperation) {
        outputs[0]->setValue(0.0);
        return;
    }
    const int op = m_operation;
    const double x = inputs[0]->value();
    const double y = inputs[1]->value();
    switch (op) {
    case 0:
        outputs[0]->setValue(x + y);
        break;
    case 1:
        outputs[0]->setValue(x - y);
        break;
    case 2:
        outputs[0]->setValue(x * y);
        break;
    case 3:
        outputs[0]->setValue(x / y);
        break;
    default:
        break;
    }
}
