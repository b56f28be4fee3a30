#include "logicmodul_debugin.h"

#include "optionvalue.h"

LogicModul_DEBUGIN::LogicModul_DEBUGIN(QString name, int a, int b) : LogicModul(name, a, b)
{
    setTypeName(QStringLiteral("IN"));
    addOutput(1, 1);
    addOption(QStringLiteral("NAME"), name, 0, QStringLiteral("Bezeichnung"));
    addOption(QStringLiteral("TYPE"), QStringLiteral("0"), 5, QStringLiteral("Type"),
              {{0, QStringLiteral("Schalter")}, {10, QStringLiteral("Taster")}});
}

// 1 makes an analog input; 0 (switch) and 10 (push button) a digital one.
// Other values leave the port's type as it is.
void LogicModul_DEBUGIN::init()
{
    inputType = OptionValue::toInt(option(QStringLiteral("TYPE")));
    if (inputType == 1)
        outputs[0]->setType(1);
    else if (inputType == 0 || inputType == 10)
        outputs[0]->setType(0);
}

// A push button pressed by the editor stays true for eleven more steps of
// this block and falls back in the twelfth.
void LogicModul_DEBUGIN::execute()
{
    if (inputType != 10)
        return;
    if (pressSteps > 10) {
        outputs[0]->setValue(false);
        pressSteps = 0;
    }
    if (outputs[0]->isTrue())
        ++pressSteps;
    else
        pressSteps = 0;
}
