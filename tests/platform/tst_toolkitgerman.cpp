// The toolkit's own dialogs in German once the programs' start installed
// its translation.
#include "toolkitgerman.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QErrorMessage>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

// Installs the translation into the test's application object, then builds Qt dialogs and compares
// the texts they give themselves with the German ones.
class TestToolkitGerman : public QObject
{
    Q_OBJECT
private slots:
    void toolkitDialogsSpeakGerman()
    {
        // Comes before the first dialog, since widgets look up their texts as they are built; on
        // failure QVERIFY returns and no text is compared.
        QVERIFY(installToolkitGerman(qApp));

        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));

        QFileDialog save(nullptr, QString(), QString(), QString());
        save.setOption(QFileDialog::DontUseNativeDialog);
        // The default title follows the accept mode; the initial AcceptOpen would give the one for
        // opening.
        save.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(save.windowTitle(), QStringLiteral("Speichern unter"));

        QColorDialog colour;
        QCOMPARE(colour.windowTitle(), QStringLiteral("Farbauswahl"));

        QErrorMessage message;
        QStringList checkBoxes;
        for (const QCheckBox *box : message.findChildren<QCheckBox *>())
            checkBoxes << box->text();
        // Comparing the whole list also fails when the dialog has no check box or a second one;
        // the & marks the shortcut letter.
        QCOMPARE(checkBoxes, QStringList{QStringLiteral("Diese Meldung wieder an&zeigen")});
    }
};

QTEST_MAIN(TestToolkitGerman)
#include "tst_toolkitgerman.moc"
