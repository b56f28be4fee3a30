/*
 * Tests the designer's port-list download at three depths: the parser on literal text, the
 * download dialog against a fake web server, and the way there from the project options. Results
 * are turned into text lines, so that one comparison covers the modules, their order and their
 * ports. The dialogs block in their own event loops, so each test arms its modal handlers before
 * it opens one. What the dialog sent is checked afterwards from the requests the server recorded:
 * first the login, then the list with the session cookie.
 */
#include "controllerdialogs.h"
#include "designerapp.h"
#include "designertestcase.h"
#include "designertestutil.h"
#include "dialogdownloadports.h"
#include "dialogprojectoptions.h"
#include "fakecontroller.h"
#include "mainwindow.h"
#include "modules.h"
#include "picturefolders.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// Lets a FakeHttpReply be a column of the failures table. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(FakeHttpReply)

namespace {

// Used both to script the server's reply and to build the expected request, so the two can't drift
// apart.
const QString portListPath = QStringLiteral("/admin.html?action=control&update=yes");

// One line per module: name[id,type,busid,room] and its ports as
// number:type:name:subsection.
QStringList describe(const QList<Module *> &modules)
{
    QStringList lines;
    for (const Module *module : modules) {
        QStringList ports;
        for (const pagemodel::Port *port : module->ports())
            ports << QStringLiteral("%1:%2:%3:%4")
                         .arg(port->number())
                         .arg(port->type())
                         .arg(port->name(), port->subsection());
        // The calls to arg fill the lowest free markers in turn: name, id and type, then the bus
        // id, then room and ports. A module without ports keeps the blank before the empty port
        // list, and the expected texts need it too.
        lines << QStringLiteral("%1[%2,%3,%4,%5] %6")
                     .arg(module->name(), module->id(), module->type())
                     .arg(module->busid())
                     .arg(module->room(), ports.join(QLatin1Char(' ')));
    }
    return lines;
}

// The two virtual modules without ports. The parser is expected to deliver both ahead of the bus
// modules, even for an empty body.
const QString noInputs = QStringLiteral("Virtual Inputs[IN,IN,-1,---] ");
const QString noOutputs = QStringLiteral("Virtual Outputs[OUT,OUT,-1,---] ");

// A bus-module record with eight outputs and eight inputs, channel i named
// Kanal<i> in room part Etage<i>.
QString eightChannelModule()
{
    QStringList fields{QStringLiteral("ID=BUS1"), QStringLiteral("TYPE=RELAIS8")};
    for (int n = 0; n < 8; ++n) {
        fields << QStringLiteral("OUT%1_STATUS=0").arg(n) << QStringLiteral("OUT%1_TYPE=DIGITAL").arg(n);
        fields << QStringLiteral("IN%1_STATUS=1").arg(n) << QStringLiteral("IN%1_TYPE=ANALOG").arg(n);
    }
    // Each channel takes two consecutive options: channel 1 uses VAR0 and VAR1, channel 8 uses
    // VAR14 and VAR15. Options are read up to the first gap, so a caller that adds more has to go
    // on with VAR16.
    for (int i = 1; i <= 8; ++i) {
        fields << QStringLiteral("VAR%1_NAME=NAME%2").arg(2 * i - 2).arg(i)
               << QStringLiteral("VAR%1_VALUE=Kanal%2").arg(2 * i - 2).arg(i);
        fields << QStringLiteral("VAR%1_NAME=DEV%2").arg(2 * i - 1).arg(i)
               << QStringLiteral("VAR%1_VALUE=Etage%2").arg(2 * i - 1).arg(i);
    }
    return fields.join(QLatin1Char('&'));
}

// The ports expected for eightChannelModule: the digital outputs as type 0, then the analog inputs
// as type 3. Both count from 0 and share the channel names, so output 0 and input 0 are both
// Kanal1.
QStringList eightChannelPorts()
{
    QStringList ports;
    for (int n = 0; n < 8; ++n)
        ports << QStringLiteral("%1:0:Kanal%2:Etage%2").arg(n).arg(n + 1);
    for (int n = 0; n < 8; ++n)
        ports << QStringLiteral("%1:3:Kanal%2:Etage%2").arg(n).arg(n + 1);
    return ports;
}

// The exact head the dialog has to send, compared byte for byte, so a changed, added or reordered
// header fails the tests. The cookie line is there only when a session is given.
QByteArray getHead(const QString &path, const QByteArray &cookie = QByteArray())
{
    QByteArray head = "GET " + path.toLatin1() + " HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: Kalvo-VANT\r\n"
                      "Content-Type: text/xml\r\n";
    if (!cookie.isEmpty())
        head += "Cookie: sid=" + cookie + ";\r\n";
    return head + "Content-Length: 0\r\n\r\n";
}

} // namespace

// The set-up and clean-up inherited from the base run around each function and each data row, so
// every row starts with a new server that has recorded no requests.
class TestDesignerDownload : public DesignerWebTestCase
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void skippedIdIsLogged();
    void loginRequest_data();
    void loginRequest();
    void download();
    void failures_data();
    void failures();
    void fromProjectOptions();
};

// Each row pairs a port list with the lines expected from describe. Records are separated by "|",
// fields by "&", and options come as a VARn_NAME and a VARn_VALUE.
void TestDesignerDownload::parse_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("modules");

    QTest::newRow("empty") << QString() << QStringList{noInputs, noOutputs};
    // Keys are case-sensitive: the record with a lower-case "id" counts as one without an ID and
    // is dropped.
    QTest::newRow("only separators and records without ID")
        << QStringLiteral("||TYPE=DEBUGIN&VAR0_NAME=NAME&VAR0_VALUE=x|id=IN1&TYPE=DEBUGIN|") << QStringList{noInputs, noOutputs};
    // The port number is the number in the ID less one, so IN3 becomes 2 and OUT12 becomes 11; a
    // bare IN gives -1. BESCHRIFTUNG wins over NAME unless it is empty, as for IN1, which falls
    // back to "Taster".
    QTest::newRow("virtual inputs and outputs")
        << QStringLiteral("ID=IN3&TYPE=DEBUGIN&VAR0_NAME=NAME&VAR0_VALUE=Taster&VAR1_NAME=BESCHRIFTUNG&VAR1_VALUE=Licht Flur"
                          "|ID=IN1&TYPE=DEBUGIN&VAR0_NAME=NAME&VAR0_VALUE=Taster&VAR1_NAME=BESCHRIFTUNG&VAR1_VALUE="
                          "|ID=IN&TYPE=DEBUGIN"
                          "|ID=OUT12&TYPE=OUT&VAR0_NAME=NAME&VAR0_VALUE=Lampe|")
        << QStringList{QStringLiteral("Virtual Inputs[IN,IN,-1,---] 2:0:Licht Flur:??? 0:0:Taster:??? -1:0:???:???"),
                       QStringLiteral("Virtual Outputs[OUT,OUT,-1,---] 11:3:Lampe:???")};
    QTest::newRow("bus module, eight channels each way")
        << eightChannelModule() + QStringLiteral("&VAR16_NAME=NAME&VAR16_VALUE=Relais&VAR17_NAME=ROOM&VAR17_VALUE=Keller"
                                                 "&VAR18_NAME=BUSID&VAR18_VALUE=12")
        << QStringList{noInputs, noOutputs,
                       QStringLiteral("Relais[BUS1,RELAIS8,12,Keller] ") + eightChannelPorts().join(QLatin1Char(' '))};
    // An output type with a capital D in front gives 0; "dig", an empty type and a missing one
    // give 2. Counting stops at the first missing status: without OUT4 the port OUT5 is not
    // reached, and without IN0 neither is IN1.
    QTest::newRow("port kinds and the first missing status")
        << QStringLiteral("ID=M&TYPE=X&OUT0_STATUS=&OUT0_TYPE=Digital&OUT1_STATUS=&OUT1_TYPE=dig&OUT2_STATUS=&OUT2_TYPE="
                          "&OUT3_STATUS=&OUT5_STATUS=&IN1_STATUS=&IN1_TYPE=D")
        << QStringList{noInputs, noOutputs, QStringLiteral("???[M,X,-1,???] 0:0:???:??? 1:2:???:??? 2:2:???:??? 3:2:???:???")};
    // For inputs "DI" gives type 1 and a missing type gives 3. NAME1 names the port with number 0.
    QTest::newRow("inputs only")
        << QStringLiteral("ID=M&TYPE=X&IN0_STATUS=1&IN0_TYPE=DI&IN1_STATUS=1&VAR0_NAME=NAME1&VAR0_VALUE=Tür")
        << QStringList{noInputs, noOutputs, QStringLiteral("???[M,X,-1,???] 0:1:Tür:??? 1:3:???:???")};
    // No BUSID option leaves -1, while one without a value or with an unreadable one such as "7x"
    // gives 0. Blanks around the number are accepted.
    QTest::newRow("bus ids")
        << QStringLiteral("ID=A&TYPE=T|ID=B&TYPE=T&VAR0_NAME=BUSID|ID=C&TYPE=T&VAR0_NAME=BUSID&VAR0_VALUE= 7 "
                          "|ID=D&TYPE=T&VAR0_NAME=BUSID&VAR0_VALUE=7x")
        << QStringList{noInputs,
                       noOutputs,
                       QStringLiteral("???[A,T,-1,???] "),
                       QStringLiteral("???[B,T,0,???] "),
                       QStringLiteral("???[C,T,7,???] "),
                       QStringLiteral("???[D,T,0,???] ")};
    // A value ends at a second "=", so "A=B" is read as A. A field without "=" and the lower-case
    // "type" change nothing, and of a repeated key the last value counts.
    QTest::newRow("fields: second =, no =, lower case, repeated key")
        << QStringLiteral("ID=A=B&TYPE=T&junk&type=Z&VAR0_NAME=NAME=X&VAR0_VALUE=Erst&VAR0_VALUE=Zweit")
        << QStringList{noInputs, noOutputs, QStringLiteral("Zweit[A,T,-1,???] ")};
    QTest::newRow("options end at the first gap")
        << QStringLiteral("ID=A&TYPE=T&VAR0_NAME=ROOM&VAR0_VALUE=Bad&VAR2_NAME=NAME&VAR2_VALUE=Spät")
        << QStringList{noInputs, noOutputs, QStringLiteral("???[A,T,-1,Bad] ")};
    // One is taken off the ID's number, so the smallest int has to be skipped, while -2147483647
    // still fits and gives -2147483648. Numbers too large for an int are skipped as well. "IN-"
    // has no digits and is treated like a bare IN, giving -1.
    QTest::newRow("virtual ids beyond a port number are skipped")
        << QStringLiteral("ID=IN-2147483648&TYPE=DEBUGIN|ID=OUT-2147483648&TYPE=OUT|ID=IN2147483648&TYPE=DEBUGIN"
                          "|ID=OUT99999999999999999999&TYPE=OUT|ID=IN-2147483647&TYPE=DEBUGIN|ID=OUT2147483647&TYPE=OUT"
                          "|ID=IN-&TYPE=DEBUGIN|ID=OUT 7 &TYPE=OUT")
        << QStringList{QStringLiteral("Virtual Inputs[IN,IN,-1,---] -2147483648:0:???:??? -1:0:???:???"),
                       QStringLiteral("Virtual Outputs[OUT,OUT,-1,---] 2147483646:3:???:??? 6:3:???:???")};
    // A repeated ID makes two modules and does not merge them. The virtual inputs stay in front
    // although their record stands between the two.
    QTest::newRow("same ID twice, order kept")
        << QStringLiteral("ID=A&TYPE=T&VAR0_NAME=NAME&VAR0_VALUE=Eins|ID=IN2&TYPE=DEBUGIN|ID=A&TYPE=T&VAR0_NAME=NAME&VAR0_VALUE=Zwei")
        << QStringList{QStringLiteral("Virtual Inputs[IN,IN,-1,---] 1:0:???:???"), noOutputs,
                       QStringLiteral("Eins[A,T,-1,???] "), QStringLiteral("Zwei[A,T,-1,???] ")};
}

void TestDesignerDownload::parse()
{
    QFETCH(QString, body);
    // The caller owns the parsed modules. They are described and deleted before the comparison,
    // because a failing QCOMPARE leaves the function at once.
    const QList<Module *> parsed = DialogDownloadPorts::modulesFromPortList(body);
    const QStringList got = describe(parsed);
    qDeleteAll(parsed);
    QFETCH(QStringList, modules);
    QCOMPARE(got, modules);
}

void TestDesignerDownload::skippedIdIsLogged()
{
    // An announced message that doesn't arrive fails the test, so these two lines are checks and
    // not just a way to keep the log quiet.
    QTest::ignoreMessage(QtDebugMsg, R"(Type "OUT")");
    QTest::ignoreMessage(QtDebugMsg, R"(Port id out of range, skipped: "OUT-2147483648")");
    const QList<Module *> parsed = DialogDownloadPorts::modulesFromPortList(QStringLiteral("ID=OUT-2147483648&TYPE=OUT"));
    // Index 1 is the module of the virtual outputs; the skipped record must not leave a port in
    // it.
    QCOMPARE(parsed.value(1)->ports().size(), 0);
    qDeleteAll(parsed);
}

void TestDesignerDownload::loginRequest_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "admin"
                           << "geheim"
                           << "/index.html?action=login&mini=1&username=admin&password=geheim";
    // "&" and "=" inside a value must not start another parameter, and the line break must not end
    // the request line, so all of them are expected percent-encoded.
    QTest::newRow("reserved characters stay values")
        << "a&b=c"
        << "p w#\r\nx+%"
        << "/index.html?action=login&mini=1&username=a%26b%3Dc&password=p%20w%23%0D%0Ax%2B%25";
    // The encoding works on Latin-1 bytes: "ü" is the single byte %FC, where UTF-8 would give
    // %C3%BC.
    QTest::newRow("Latin-1") << QStringLiteral("Jürgen") << QStringLiteral("ß")
                             << "/index.html?action=login&mini=1&username=J%FCrgen&password=%DF";
    QTest::newRow("empty") << ""
                           << ""
                           << "/index.html?action=login&mini=1&username=&password=";
}

void TestDesignerDownload::loginRequest()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, path);
    m_web->setLogin(user, password, QStringLiteral("s1"));
    QList<Module *> modules;
    DialogDownloadPorts dialog;
    dialog.setConnection(m_web->host(), m_web->port(), &modules, user, password);
    ModalHelper modal;
    DialogView view;
    // The dialog is cancelled as soon as the server has seen one request, because only the login
    // matters here. The wait also ends after 5 s without a request, so the list is checked before
    // its first entry is used.
    cancelWhen(
        modal, [this](QWidget *) { return m_web->requests().size() >= 1; }, &view);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!m_web->requests().isEmpty());
    QCOMPARE(m_web->requests().first().head, getHead(path));
}

// The complete good run, from the login to the success message. The string literal is split after
// \xfc because the "c" that follows is a hex digit and would be read as part of the escape. The
// record behind the zero byte must not appear among the modules.
void TestDesignerDownload::download()
{
    // Latin-1 text up to the first zero byte.
    const QByteArray body = "ID=IN1&TYPE=DEBUGIN&VAR0_NAME=NAME&VAR0_VALUE=K\xfc" "che|ID=B7&TYPE=SCHALTER"
                            "&OUT0_STATUS=1&OUT0_TYPE=D&VAR0_NAME=ROOM&VAR0_VALUE=Flur"
                            "&VAR1_NAME=NAME&VAR1_VALUE=Aktor&VAR2_NAME=NAME1&VAR2_VALUE=Licht"
                            "&VAR3_NAME=BUSID&VAR3_VALUE=3|"
                            + QByteArray(1, '\0') + "ID=X&TYPE=Y";
    m_web->setReply(portListPath, FakeHttpReply::text(body));

    QList<Module *> modules{new Module(QStringLiteral("Alt"), QStringLiteral("A"), QStringLiteral("T"), 1,
                                       QStringLiteral("R"))};
    // Becomes null when the module is deleted, which shows below that the dialog deletes the
    // modules it replaces and doesn't just drop them from the list.
    QPointer<Module> old = modules.first();
    DialogDownloadPorts dialog;
    dialog.setConnection(m_web->host(), m_web->port(), &modules, QStringLiteral("admin"), QStringLiteral("geheim"));
    ModalHelper modal;
    // The handlers are armed in the order the windows open: the download dialog first, then its
    // message box.
    leaveRunning(modal);
    pressOkLater(modal);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));

    QCOMPARE(m_web->requests().size(), 2);
    QCOMPARE(m_web->requests().at(0).head,
             getHead(QStringLiteral("/index.html?action=login&mini=1&username=admin&password=geheim")));
    // The second request has to carry the session that the server gave out at the login.
    QCOMPARE(m_web->requests().at(1).head, getHead(portListPath, "abc123"));

    QCOMPARE(describe(modules),
             (QStringList{QStringLiteral("Virtual Inputs[IN,IN,-1,---] 0:0:Küche:???"), noOutputs,
                          QStringLiteral("Aktor[B7,SCHALTER,3,Flur] 0:0:Licht:???")}));
    QVERIFY(old.isNull());
    qDeleteAll(modules);

    // The download dialog, then the success message once however long it
    // stays open, without a parent.
    QCOMPARE(modal.count(), 2);
    QCOMPARE(modal.seen().at(0).className, QStringLiteral("DialogDownloadPorts"));
    QCOMPARE(modal.seen().at(0).title, QStringLiteral("Dialog"));
    QCOMPARE(modal.seen().at(1).className, QStringLiteral("QMessageBox"));
    QCOMPARE(modal.seen().at(1).text, QStringLiteral("Modul- und Port-Daten erfolgreich heruntergeladen."));
    QCOMPARE(modal.seen().at(1).buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!modal.seen().at(1).hasParent);
    // The dialog is closed but still exists on the stack, so its last label and progress can be
    // read.
    const DialogView view = viewOf(&dialog);
    QCOMPARE(view.label, QStringLiteral("Download fertig!"));
    QCOMPARE(view.progress, 100);
}

// Each row gives the password typed, one reply to script and the state the dialog must end in. An
// empty path leaves the server to its normal answers. A count of one request means that the port
// list was never asked for after a failed login.
void TestDesignerDownload::failures_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("scriptedPath");
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("requests");

    // Has to match the path the dialog requests, or the scripted reply would not be used.
    const QString login = QStringLiteral("/index.html?action=login&mini=1&username=admin&password=geheim");
    QTest::newRow("login refused") << "falsch" << QString() << FakeHttpReply() << "Login fehlgeschlagen!" << 50 << 1;
    QTest::newRow("connection broken at login")
        << "geheim" << login << FakeHttpReply::closeAtOnce() << "Fehler beim download der Daten!" << 100 << 1;
    // The reply comes with status 200, so the dialog has to recognise the refusal by its text.
    QTest::newRow("port list refused") << "geheim" << portListPath << FakeHttpReply::text("ERROR: no logic", 200)
                                       << "Download gescheitert (Cookie wrong?)!" << 100 << 2;
    QTest::newRow("connection broken at port list")
        << "geheim" << portListPath << FakeHttpReply::closeAtOnce() << "Fehler beim download der Daten!" << 100 << 2;
    // The head promises 100 bytes but only 11 follow. They form a valid record, yet a cut-off list
    // must not replace the modules.
    QTest::newRow("port list cut short")
        << "geheim" << portListPath
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n", "ID=A&TYPE=T"})
        << "Fehler beim download der Daten!" << 100 << 2;
}

void TestDesignerDownload::failures()
{
    QFETCH(QString, password);
    QFETCH(QString, scriptedPath);
    QFETCH(FakeHttpReply, reply);
    QFETCH(QString, label);
    if (!scriptedPath.isEmpty())
        m_web->setReply(scriptedPath, reply);

    QList<Module *> modules{new Module(QStringLiteral("Alt"), QStringLiteral("A"), QStringLiteral("T"), 1,
                                       QStringLiteral("R"))};
    // Taken before the download, to show that a failure leaves the caller's modules as they were.
    const QStringList before = describe(modules);
    DialogDownloadPorts dialog;
    dialog.setConnection(m_web->host(), m_web->port(), &modules, QStringLiteral("admin"), password);
    ModalHelper modal;
    DialogView view;
    // Waits for the expected label, or 5 s at most, and then polls the dialog a few more times. A
    // label that never came, or that changed afterwards, shows up in the comparison below.
    cancelWhenLabel(modal, label, &view);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));

    QCOMPARE(view.label, label);
    QTEST(view.progress, "progress");
    QTEST(int(m_web->requests().size()), "requests");
    QCOMPARE(describe(modules), before);
    QCOMPARE(modal.count(), 1); // no message box
    qDeleteAll(modules);
}

void TestDesignerDownload::fromProjectOptions()
{
    // The download takes the connection as typed; the project keeps its own
    // settings when the options are cancelled, but the downloaded modules stay.
    m_web->setReply(portListPath, FakeHttpReply::text("ID=B1&TYPE=T&VAR0_NAME=NAME&VAR0_VALUE=Neu"));
    MainWindow w(true);
    w.ready = true;
    // These settings differ from what is typed into the dialog, so requests that reach the fake
    // server prove that the typed ones were used.
    w.host = QStringLiteral("192.0.2.1");
    w.port = 81;
    w.username = QStringLiteral("alt");
    w.password = QStringLiteral("alt");
    w.modules.append(new Module(QStringLiteral("Alt"), QStringLiteral("A"), QStringLiteral("T"), 1, QStringLiteral("R")));

    ModalHelper modal;
    const quint16 webPort = m_web->port();
    QStringList fieldsAfter;
    // Runs when the options dialog opens. It may hold fieldsAfter by reference because the
    // variable outlives the dialog, which is closed before the menu call below returns.
    modal.handle([&fieldsAfter, webPort](QWidget *options) {
        auto edit = [options](const char *name) {
            return options->findChild<QLineEdit *>(QString::fromLatin1(name));
        };
        edit("lineEditHost")->setText(QStringLiteral("127.0.0.1"));
        edit("lineEditPort")->setText(QString::number(webPort));
        edit("lineEditUsername")->setText(QStringLiteral("admin"));
        edit("lineEditPassword")->setText(QStringLiteral("geheim"));
        // The download runs its own modal loop: start it after this answer.
        QTimer::singleShot(0, options, [options, edit, &fieldsAfter] {
            // The click comes back only after the download dialog and its message box have closed,
            // so the fields are read after the download.
            options->findChild<QPushButton *>(QStringLiteral("pushButtonDownloadPortlist"))->click();
            for (const char *name : {"lineEditHost", "lineEditPort", "lineEditUsername", "lineEditPassword"})
                fieldsAfter << edit(name)->text();
            QVERIFY(options->findChildren<DialogDownloadPorts *>().isEmpty());
            static_cast<QDialog *>(options)->reject();
        });
    });
    // Armed second, for the download dialog that opens from within the options. No handler is set
    // here for the message box that follows.
    leaveRunning(modal);
    w.on_menuPageOptions_triggered();

    QCOMPARE(seenModals(modal), (QStringList{QStringLiteral("DialogProjectOptions|Projekt Optionen"),
                                             QStringLiteral("DialogDownloadPorts|Dialog"), QStringLiteral("QMessageBox|")}));
    QCOMPARE(fieldsAfter, (QStringList{QStringLiteral("127.0.0.1"), QString::number(webPort), QStringLiteral("admin"),
                                       QStringLiteral("geheim")}));
    QCOMPARE(m_web->requests().size(), 2);
    // The old module is gone although the options were cancelled, while the connection settings
    // checked next are still those from before.
    QCOMPARE(describe(w.modules), (QStringList{noInputs, noOutputs, QStringLiteral("Neu[B1,T,-1,???] ")}));
    QCOMPARE(w.host, QStringLiteral("192.0.2.1"));
    QCOMPARE(w.port, 81);
    QCOMPARE(w.username, QStringLiteral("alt"));
    QCOMPARE(w.password, QStringLiteral("alt"));
}

// Supplies main with an application object. The moc output is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDesignerDownload)
#include "tst_designerdownload.moc"
