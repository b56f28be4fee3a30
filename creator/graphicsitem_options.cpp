// Editing a block's options from its item.
#include "graphicsitem.h"

#include "editoption.h"
#include "logicmodul.h"

#include <QTime>

void GraphicsItem::editOptions()
{
    EditOption dialog;
    dialog.showInfo(modul->typeName());
    for (const OptionDescriptor *d : qAsConst(modul->descriptors)) {
        const QString value = modul->option(d->key);
        bool isInteger = false;
        const int number = value.toInt(&isInteger, 10);
        switch (d->kind) {
        case 0:
            dialog.addTextRow(d->key, d->label, value);
            break;
        case 1:
        case 2:
            // A text that is no integer (a decimal, say) is shown and kept as
            // it stands, so that accepting the dialog does not turn it into 0.
            if (isInteger)
                dialog.addNumberRow(d->key, d->label, number);
            else
                dialog.addNumberRow(d->key, d->label, value);
            break;
        case 3:
            dialog.addTimeRow(d->key, d->label, QTime::fromString(value, QStringLiteral("hhmmss")));
            break;
        case 4:
            dialog.addFlagRow(d->key, d->label, isInteger && number == 1);
            break;
        case 5:
            dialog.addChoiceRow(d->key, d->label, isInteger ? number : 0, d->choices);
            break;
        default:
            break;
        }
    }
    // Each row carries its option's key: a descriptor without a row keeps its value.
    if (dialog.exec() == QDialog::Accepted) {
        for (int i = 0; i < dialog.rowCount(); ++i)
            modul->setOption(dialog.row(i).key, dialog.rowValue(i));
    }
    updateToolTip();
    resetIcon();
}
