/*
 * Checks the connection settings dialog, the remembering of passwords, and the progress dialog
 * with its pacing of events. Modal dialogs block the caller, so a test first gives ModalHelper a
 * handler that fills in and closes the dialog, then makes the call that opens it, and compares
 * afterwards. Other dialogs are built directly and used through their child widgets, found by
 * object name. Remembered passwords outlive a single test, so the password test uses hosts of its
 * own.
 */
#include "creatorapp.h"
#include "graphicsview.h"
#include "modalhelper.h"
#include "passwordstore.h"
#include "raspberryconfig.h"
#include "raspberryconfigdialog.h"
#include "statedialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TestConnectionSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
        // Without the desktop's keyring the tests neither read nor change the user's real
        // passwords; what is remembered stays within this process.
        PasswordStore::setKeyringEnabled(false);
    }

    void dialogShowsTheProjectsSettings()
    {
        GraphicsView view;
        ModalHelper modal;
        QString host, port, user, password;
        // Starts as Normal so that the comparison below can only succeed if the handler has really
        // read the field.
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // Has to be in place before showConfig, which returns only once the dialog is closed. The
        // handler just copies the fields out and rejects; the comparisons follow in the test
        // itself.
        modal.handle([&](QWidget *w) {
            host = w->findChild<QLineEdit *>("lineEditHost")->text();
            port = w->findChild<QLineEdit *>("lineEditPort")->text();
            user = w->findChild<QLineEdit *>("lineEditUsername")->text();
            auto *pw = w->findChild<QLineEdit *>("lineEditPassword");
            password = pw->text();
            echo = pw->echoMode();
            static_cast<QDialog *>(w)->reject();
        });
        view.showConfig();
        QCOMPARE(modal.last().title, QStringLiteral("Projekt-Einstellungen"));
        QCOMPARE(modal.last().className, QStringLiteral("RaspberryConfigDialog"));
        QCOMPARE(host, QStringLiteral("192.168.0.91"));
        QCOMPARE(port, QStringLiteral("80"));
        QCOMPARE(user, view.config.username);
        QCOMPARE(password, view.config.password);
        QCOMPARE(echo, QLineEdit::Password);
    }

    void saveWritesTheFieldsBack_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("storedPort");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "10.0.0.5" << "8080" << 8080 << "ich" << "geheim";
        QTest::newRow("letters read 0") << "mcu" << "abc" << 0 << "u" << "p";
        // The port keeps only the low 16 bits of the number: 70000 - 65536 = 4464.
        QTest::newRow("low 16 bits") << "mcu" << "70000" << (70000 & 0xFFFF) << "u" << "p";
        QTest::newRow("blanks kept") << "  mcu " << "80" << 80 << " a b " << " x ";
        QTest::newRow("empty allowed") << "" << "" << 0 << "" << "";
    }
    void saveWritesTheFieldsBack()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(int, storedPort);
        QFETCH(QString, user);
        QFETCH(QString, password);
        RaspberryConfig config;
        // Start values that occur in no row, so a save that leaves host or port alone is noticed.
        config.host = "old";
        config.port = 1;
        RaspberryConfigDialog dialog(&config);
        dialog.findChild<QLineEdit *>("lineEditHost")->setText(host);
        dialog.findChild<QLineEdit *>("lineEditPort")->setText(port);
        dialog.findChild<QLineEdit *>("lineEditUsername")->setText(user);
        dialog.findChild<QLineEdit *>("lineEditPassword")->setText(password);
        // The dialog is never opened: the button's click writes the fields into the config and
        // sets the result, all before click returns.
        dialog.findChild<QPushButton *>("pushButtonSave")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(config.host, host);
        QCOMPARE(int(config.port), storedPort);
        QCOMPARE(config.username, user);
        QCOMPARE(config.password, password);

        // A second dialog shows what was stored and not what was typed: 70000 comes back as 4464
        // and abc as 0.
        RaspberryConfigDialog again(&config);
        QCOMPARE(again.findChild<QLineEdit *>("lineEditPort")->text(), QString::number(storedPort));
    }

    void closingWithoutSavingKeepsSettings()
    {
        GraphicsView first;
        GraphicsView second;
        ModalHelper modal;
        // The same edit is made twice, first rejected and then saved, so only the button decides
        // whether the config changes.
        modal.handle([](QWidget *w) {
            w->findChild<QLineEdit *>("lineEditHost")->setText("changed");
            static_cast<QDialog *>(w)->reject();
        });
        first.showConfig();
        QCOMPARE(first.config.host, QStringLiteral("192.168.0.91"));

        modal.handle([](QWidget *w) {
            w->findChild<QLineEdit *>("lineEditHost")->setText("changed");
            w->findChild<QPushButton *>("pushButtonSave")->click();
        });
        first.showConfig();
        QCOMPARE(first.config.host, QStringLiteral("changed"));
        QCOMPARE(second.config.host, QStringLiteral("192.168.0.91")); // one project's settings only
    }

    // ensurePassword returns true once the config has a password, either remembered or typed in.
    // If the user cancels, it returns false and leaves the password empty, and the next call asks
    // again.
    void anEmptyPasswordIsAskedForOnce()
    {
        RaspberryConfig config;
        config.host = "ask.host";
        config.port = 80;
        config.username = "ich";
        ModalHelper modal;
        modal.reject();
        QVERIFY(!PasswordStore::ensurePassword(config, nullptr));
        QVERIFY(config.password.isEmpty());

        QLineEdit::EchoMode echo = QLineEdit::Normal;
        modal.handle([&echo](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            echo = dialog->textEchoMode();
            dialog->setTextValue("neu");
            dialog->accept();
        });
        QVERIFY(PasswordStore::ensurePassword(config, nullptr));
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(config.password, QStringLiteral("neu"));

        // Remembered for this controller and user only.
        RaspberryConfig same;
        same.host = config.host;
        same.port = config.port;
        same.username = config.username;
        QVERIFY(PasswordStore::ensurePassword(same, nullptr));
        QCOMPARE(same.password, QStringLiteral("neu"));
        QCOMPARE(modal.count(), 2);
        // Only the user name differs, and lookup finds nothing; unlike ensurePassword it is used
        // here without any dialog.
        RaspberryConfig otherUser;
        otherUser.host = config.host;
        otherUser.port = config.port;
        otherUser.username = "du";
        QCOMPARE(PasswordStore::lookup(otherUser), QString());

        // A password saved in the settings dialog is remembered too.
        GraphicsView view;
        // A host not used before, so a password found for it later can only come from this save.
        view.config.host = "dialog.host";
        modal.handle([](QWidget *w) {
            w->findChild<QLineEdit *>("lineEditPassword")->setText("aus-dialog");
            w->findChild<QPushButton *>("pushButtonSave")->click();
        });
        view.showConfig();
        // Built anew with only host, port and user, so the password has to come from the store and
        // not from the view's config.
        RaspberryConfig probe;
        probe.host = view.config.host;
        probe.port = view.config.port;
        probe.username = view.config.username;
        QCOMPARE(PasswordStore::lookup(probe), QStringLiteral("aus-dialog"));
    }

    void progressDialog()
    {
        StateDialog dialog;
        // Title, label and a bar at 24 are what the dialog holds before its first update; creating
        // it does not show it.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("TextLabel"));
        auto *bar = dialog.findChild<QProgressBar *>("progressBar");
        QCOMPARE(bar->value(), 24);
        QVERIFY(!bar->isTextVisible());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(!dialog.isVisible());

        // Updates let timers run while the caller works.
        bool fired = false;
        // A timer of 0 ms fires only when events are processed. Nothing here runs an event loop,
        // so fired becomes true only if setText or setProgress does so.
        QTimer::singleShot(0, [&fired] { fired = true; });
        dialog.setText("Projekt speichern");
        dialog.setProgress(60);
        QVERIFY(fired);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Projekt speichern"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Projekt speichern"));
        QCOMPARE(bar->value(), 60);
    }

    // A long run of one-millisecond steps on a clock of our own: events run
    // at the first step, then every 15 ms while they are cheap, and never
    // take more than a tenth of the time when each run is costly (a large
    // diagram's scene brought up to date).
    void progressPacing_data()
    {
        QTest::addColumn<int>("eventMs");
        QTest::addColumn<int>("gapMs");
        // The gap is the larger of 15 ms and nine times the cost of the last run. A run of 1 ms
        // would need only 9 and gets 15, while one of 10 ms needs 90, which makes it 10 out of
        // every 100.
        QTest::newRow("free") << 0 << 15;
        QTest::newRow("cheap") << 1 << 15;
        QTest::newRow("costly") << 10 << 90;
    }
    void progressPacing()
    {
        QFETCH(int, eventMs);
        QFETCH(int, gapMs);
        ProgressPacing pacing;
        qint64 now = 0;
        qint64 inEvents = 0;
        qint64 lastEnd = -1;
        for (int step = 0; step < 5000; ++step) {
            // due is asked at every step, and ran must follow each run with its start and end,
            // since the next gap is measured from that end. The first call is due at once.
            if (pacing.due(now)) {
                if (lastEnd < 0) {
                    QCOMPARE(now, qint64(0));
                } else {
                    QCOMPARE(now - lastEnd, qint64(gapMs));
                    // Every earlier run has had its gap.
                    QVERIFY2(inEvents * 10 <= now, qPrintable(QString::number(double(inEvents) / now)));
                }
                const qint64 start = now;
                // The clock moves on by the cost of the run, as real time would. In the costly row
                // the second run starts at 100 with 10 ms spent before it, so the limit of a tenth
                // is met exactly.
                now += eventMs;
                inEvents += eventMs;
                pacing.ran(start, now);
                lastEnd = now;
            }
            now += 1;
        }
        // In the free row the first run ends at 0, so this also proves that a later run took place
        // and the gap was really checked.
        QVERIFY(lastEnd > 0);
    }
};

QTEST_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
