// Upload of a project to the controller, against a stand-in for the
// controller's web interface on 127.0.0.1.
#include "closedport.h"
#include "creatorapp.h"
#include "debugcapture.h"
#include "fakecontroller.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "memorykeyring.h"
#include "modalhelper.h"
#include "passwordstore.h"
#include "projectfile.h"
#include "statedialog.h"
#include "testblocks.h"
#include "uploadfile.h"

#include <QInputDialog>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Ends where the user name begins. Tests append a "*" to answer any login, or the encoded login to
// check the whole path.
const QString loginPrefix = QStringLiteral("/index.html?action=login&mini=1&username=");
const QString uploadPath = QStringLiteral("/admin.html?action=simulation&mini=true&filename=sim.kvox");
const QString startPath = QStringLiteral("/admin.html?action=simulation&mini=true&start=1");
// The same text is expected for a closed connection, a time-out and a request that could not be
// sent.
const QString connectionError = QStringLiteral("Fehler bei der Verbindung zur Kalvo-MCU.");

// "<close>" stands for a connection closed without an answer.
FakeHttpReply replyOf(const QByteArray &script)
{
    // An empty script is still an answer, with an empty body; only the marker closes the
    // connection.
    return script == "<close>" ? FakeHttpReply::closeAtOnce() : FakeHttpReply::text(script);
}

// Records the progress values that the upload shows.
QList<int> *recordProgress(UploadFile &uploader, QObject *context)
{
    // The list belongs to the context: it is freed when the context is destroyed, so the returned
    // pointer must not be used after that.
    auto *values = new QList<int>;
    // The bar is found by its object name, which therefore has to stay "progressBar" in the
    // dialog.
    auto *bar = uploader.stateDialog().findChild<QProgressBar *>("progressBar");
    // valueChanged is emitted only when the value differs from the last, so a value set twice in a
    // row appears once.
    QObject::connect(bar, &QProgressBar::valueChanged, context, [values](int v) { *values << v; });
    QObject::connect(context, &QObject::destroyed, [values] { delete values; });
    return values;
}

// Points the view's upload at the stand-in with this login, polled quickly.
void pointAt(GraphicsView &view, const FakeWebInterface &web, const QString &user, const QString &password)
{
    view.config.host = web.host();
    view.config.port = web.port();
    view.config.username = user;
    view.config.password = password;
    view.uploader.setPollInterval(20);
}

// A block whose option holds umlauts. The text has 19 characters but 22 bytes in UTF-8, so a body
// measured in characters would arrive cut short.
class BlockWithText : public TestBlock
{
public:
    explicit BlockWithText(const QString &id) : TestBlock(id, 1, 1, "AND")
    {
        addOption("NAME", "Grüße aus der Küche", 0, "Name");
    }
};

// A controller that answers when the test says so, as much as the test
// says: a whole reply, or a byte at a time.
class DripPeer : public QObject
{
public:
    DripPeer()
    {
        // Each new connection becomes the current one, the one that send() and answer() write to.
        // Earlier sockets stay in the hash and go on counting as requests.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // A request head may arrive in several pieces, so the bytes are collected for
                    // each socket.
                    heads[socket] += socket->readAll();
                });
                current = socket;
            }
        });
    }
    // Port 0 lets the system pick a free port, which port() then reports.
    bool start() { return server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server.serverPort(); }
    // The head of the n-th request (from 1) has arrived.
    bool waitForRequest(int n)
    {
        // Runs the event loop while it waits. A head is complete at its blank line, and each
        // connection counts once, so this relies on the client opening a new connection for every
        // request.
        return QTest::qWaitFor([&] {
            int complete = 0;
            // Iterating over a const view keeps the hash from detaching.
            for (const QByteArray &head : qAsConst(heads))
                complete += head.contains("\r\n\r\n") ? 1 : 0;
            return complete >= n;
        });
    }
    // Needs a connection, so waitForRequest() has to come first.
    void send(const QByteArray &bytes) { current->write(bytes); }
    void answer(const QByteArray &body)
    {
        send("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the bytes still waiting have been written, so the reply is not cut
        // off.
        current->disconnectFromHost();
    }

private:
    QTcpServer server;
    QPointer<QTcpSocket> current;
    QHash<QTcpSocket *, QByteArray> heads;
};

} // namespace

// An upload is three requests in a row: login, expecting OK; the project, expecting STOP; the
// start, expecting PAUSE. Each goes out only after the one before was accepted, and a poll timer
// in UploadFile looks at the replies. Every upload that gets under way ends in exactly one message
// box, and the tests wait for that box.
class TestUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        // Moves the standard paths to test locations, so the user's own settings stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        // Tests that need a keyring create a MemoryKeyring of their own.
        PasswordStore::setKeyringEnabled(false);
    }

    // Each reply word against what the controller answered; the body as
    // received goes into the brackets.
    void replies_data()
    {
        // A row lists as many replies as requests are expected, so a failure at the login has one
        // entry and no later request may follow.
        QTest::addColumn<QList<QByteArray>>("replies"); // login, upload, start
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("progress");
        const int info = QMessageBox::Information;
        const int warning = QMessageBox::Warning;
        // The progress goes to 10 at the login, 60 at the project and 80 at the start.
        QTest::newRow("success") << QList<QByteArray>{"OK", "STOP", "PAUSE"} << info << "Upload"
                                 << "Upload zur MCU erfolgreich. [PAUSE]" << QList<int>{10, 60, 80};
        // White space around a reply is ignored when it is judged, but the message shows it as
        // received, line break included.
        QTest::newRow("replies trimmed, start reply shown whole")
            << QList<QByteArray>{"OK \r\n", "\tSTOP\n", "PAUSE\n"} << info << "Upload"
            << "Upload zur MCU erfolgreich. [PAUSE\n]" << QList<int>{10, 60, 80};
        // The comparison is case-sensitive and exact: neither "ok" nor "OK." passes.
        QTest::newRow("login lower case") << QList<QByteArray>{"ok"} << warning << "Fehler"
                                          << "Fehler beim Login zur MCU. [ok]" << QList<int>{10};
        QTest::newRow("login with full stop") << QList<QByteArray>{"OK."} << warning << "Fehler"
                                              << "Fehler beim Login zur MCU. [OK.]" << QList<int>{10};
        // An empty answer is a failed login with empty brackets, unlike a closed connection, which
        // gives the connection error.
        QTest::newRow("login empty") << QList<QByteArray>{""} << warning << "Fehler"
                                     << "Fehler beim Login zur MCU. []" << QList<int>{10};
        QTest::newRow("upload refused") << QList<QByteArray>{"OK", " besetzt\n"} << warning << "Fehler"
                                        << "Fehler beim Upload zur MCU. [ besetzt\n]" << QList<int>{10, 60};
        // STOP is the right answer to the project but the wrong one to the start.
        QTest::newRow("start refused") << QList<QByteArray>{"OK", "STOP", "STOP"} << warning << "Fehler"
                                       << "Fehler beim Upload zur MCU. [STOP]" << QList<int>{10, 60, 80};
        QTest::newRow("closed at login") << QList<QByteArray>{"<close>"} << warning << "Fehler" << connectionError
                                         << QList<int>{10};
        QTest::newRow("closed at upload") << QList<QByteArray>{"OK", "<close>"} << warning << "Fehler"
                                          << connectionError << QList<int>{10, 60};
        QTest::newRow("closed at start") << QList<QByteArray>{"OK", "STOP", "<close>"} << warning << "Fehler"
                                         << connectionError << QList<int>{10, 60, 80};
    }
    void replies()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QList<int>, progress);
        FakeWebInterface web;
        QVERIFY(web.start());
        web.setReply(loginPrefix + "*", replyOf(replies.value(0)));
        if (replies.size() > 1)
            web.setReply(uploadPath, replyOf(replies.at(1)));
        if (replies.size() > 2)
            web.setReply(startPath, replyOf(replies.at(2)));

        // Declared before the uploader and so destroyed after it: the recorded list outlives the
        // progress bar that feeds it.
        QObject context;
        UploadFile uploader;
        uploader.setPollInterval(20);
        QList<int> *shown = recordProgress(uploader, &context);
        ModalHelper modal;
        uploader.upload("<kalvo/>", web.host(), web.port(), "admin", "geheim");
        // No event has been processed yet, so the window is up before any reply can arrive.
        QVERIFY(uploader.stateDialog().isVisible());
        QCOMPARE(uploader.stateDialog().windowTitle(), QStringLiteral("Projekt Upload"));
        QVERIFY(modal.waitFor(1));
        // The box can be seen before the upload has finished its own cleaning up, hence the extra
        // wait.
        QTRY_VERIFY(!uploader.isRunning());
        // Only the stopped poll could show another box; what is queued still runs.
        QCoreApplication::processEvents();

        QCOMPARE(modal.count(), 1);
        QCOMPARE(int(modal.last().icon), icon);
        QCOMPARE(modal.last().title, title);
        QCOMPARE(modal.last().text, text);
        QCOMPARE(modal.last().buttons.size(), 1);
        QVERIFY(!modal.last().hasParent);
        QVERIFY(!uploader.stateDialog().isVisible());
        QCOMPARE(*shown, progress);
        // A request whose connection was closed counts as well; nothing is repeated and nothing
        // follows a failure.
        QCOMPARE(web.requests().size(), replies.size());
    }

    // The view sends its whole project, without the password, after a login
    // whose values reach the controller whole; the session cookie goes with
    // the later requests, and neither the login nor the cookie reaches the log.
    void viewUploadsItsProject()
    {
        // User name and password contain the characters that would split or end a query:
        // ampersand, equals sign, hash, space and line break, plus an umlaut.
        const QString user = QStringLiteral("ad&min =#");
        const QString password = QStringLiteral("p&w=1#x y\nz ü");
        FakeWebInterface web;
        QVERIFY(web.start());
        web.setLogin(user, password, "sid4711");
        web.setRequireSession(true);
        web.setReply(uploadPath, FakeHttpReply::text("STOP"));
        web.setReply(startPath, FakeHttpReply::text("PAUSE"));

        GraphicsView view;
        view.createItem(new BlockWithText("AND1"), "AND1", 0, 0);
        view.createItem(new BlockWithText("AND2"), "AND2", 100, 0);
        pointAt(view, web, user, password);
        ModalHelper modal;
        // Has to exist before the upload, as it can only capture what is logged from then on.
        DebugCapture log;
        view.upload();
        QVERIFY(modal.waitFor(1));
        QCOMPARE(modal.last().text, QStringLiteral("Upload zur MCU erfolgreich. [PAUSE]"));

        const QList<FakeHttpRequest> requests = web.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].method, QStringLiteral("GET"));
        // Every special character is percent-encoded, for example "&" as %26 and the line break as
        // %0A. The umlaut becomes its two UTF-8 bytes, %C3%BC.
        QCOMPARE(requests[0].path, loginPrefix + "ad%26min%20%3D%23&password=p%26w%3D1%23x%20y%0Az%20%C3%BC");
        QCOMPARE(requests[1].method, QStringLiteral("POST"));
        QCOMPARE(requests[1].path, uploadPath);
        QCOMPARE(requests[1].cookie("sid"), QStringLiteral("sid4711"));
        QCOMPARE(requests[2].method, QStringLiteral("GET"));
        QCOMPARE(requests[2].path, startPath);
        QCOMPARE(requests[2].cookie("sid"), QStringLiteral("sid4711"));

        const QByteArray body = requests[1].body;
        // The body is compared with a save made with the same two flags off, byte for byte in
        // UTF-8.
        QCOMPARE(body, view.save("tmp.kvox", false, false).toUtf8());
        QVERIFY(body.contains(QStringLiteral("Grüße aus der Küche").toUtf8()));
        ProjectData project;
        QVERIFY(ProjectFile::parse(QString::fromUtf8(body), &project));
        QCOMPARE(project.version, QStringLiteral("2.01c"));
        QVERIFY(project.hasOptions);
        // The user name travels with the project, the password does not.
        QCOMPARE(project.password, QString());
        QCOMPARE(project.username, user);
        QCOMPARE(project.components.size(), 2);

        // Looks for the password both plain and encoded, for the session value and for the login
        // request itself.
        for (const QString &secret : {password, QStringLiteral("p%26w"), QStringLiteral("sid4711"),
                                      QStringLiteral("action=login")})
            QVERIFY2(!log.contains(secret), qPrintable(secret));
        // Shows that the capture did record something; with an empty log the checks above would
        // pass for nothing.
        QVERIFY(log.contains("Upload Simulation"));
    }

    // A project opened without its password asks for it with the editor's
    // password prompt; cancelling it sends nothing.
    void missingPasswordIsAskedFor_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::newRow("entered") << true;
        QTest::newRow("cancelled") << false;
    }
    void missingPasswordIsAskedFor()
    {
        QFETCH(bool, entered);
        FakeWebInterface web;
        QVERIFY(web.start());
        web.setLogin("fragt", "eingetippt", "s1");
        web.setReply(uploadPath, FakeHttpReply::text("STOP"));
        web.setReply(startPath, FakeHttpReply::text("PAUSE"));
        GraphicsView view;
        pointAt(view, web, QStringLiteral("fragt"), QString());
        ModalHelper modal;
        // Serves the prompt only. The message box that follows is no QInputDialog and would fail
        // the check in here.
        modal.handle([entered](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            QVERIFY(dialog);
            if (!entered) {
                dialog->reject();
                return;
            }
            dialog->setTextValue("eingetippt");
            dialog->accept();
        });
        view.upload();
        if (!entered) {
            // After a cancelled prompt nothing is running, and upload() has already returned.
            QVERIFY(!view.uploader.isRunning());
            // A round trip before counting gives a connection opened by mistake the time to show
            // up.
            QVERIFY(web.roundTrip());
            QCOMPARE(modal.count(), 1);
            QCOMPARE(web.connectionCount(), 0);
            QVERIFY(!view.uploader.stateDialog().isVisible());
            return;
        }
        // Two boxes: the prompt and then the result.
        QVERIFY(modal.waitFor(2));
        QCOMPARE(modal.last().text, QStringLiteral("Upload zur MCU erfolgreich. [PAUSE]"));
        QCOMPARE(web.requests().size(), 3);
        // The typed password stays in the view's configuration, so the next upload can use it.
        QCOMPARE(view.config.password, QStringLiteral("eingetippt"));
    }

    // A password the controller refuses is dropped wherever it came from:
    // the next upload asks again.
    void refusedPasswordIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("typed in") << "box";
        QTest::newRow("keyring") << "keyring";
        QTest::newRow("project") << "project";
    }
    void refusedPasswordIsAskedForAgain()
    {
        QFETCH(QString, from);
        MemoryKeyring keyring;
        FakeWebInterface web;
        QVERIFY(web.start());
        web.setLogin("admin", "geheim", "s2");
        web.setReply(uploadPath, FakeHttpReply::text("STOP"));
        web.setReply(startPath, FakeHttpReply::text("PAUSE"));
        GraphicsView view;
        // A port of its own: a login of its own in the session's memory.
        pointAt(view, web, QStringLiteral("admin"), from == "project" ? "falsch" : "");
        // The keyring files a password under user@host:port.
        const QString key = "admin@" + web.host() + ":" + QString::number(web.port());
        if (from == "keyring")
            keyring.passwords.insert(key, "falsch");
        // Builds a handler that types the given password. The inner function captures it by value
        // because it runs after the outer one has returned.
        auto typePassword = [](const QString &password) {
            return [password](QWidget *w) {
                auto *dialog = qobject_cast<QInputDialog *>(w);
                QVERIFY(dialog);
                dialog->setTextValue(password);
                dialog->accept();
            };
        };
        ModalHelper modal;
        if (from == "box")
            modal.handle(typePassword("falsch"));

        view.upload();
        // A typed password costs a box for the prompt and one for the error; the other sources
        // show only the error.
        const int boxes = from == "box" ? 2 : 1;
        QVERIFY(modal.waitFor(boxes));
        QCOMPARE(modal.last().text, QStringLiteral("Fehler beim Login zur MCU. [ERROR: login failed]"));
        // The refused password must be gone from all three places: the configuration, the store's
        // lookup and the keyring. Left in one of them, it would be sent again without asking.
        QCOMPARE(view.config.password, QString());
        QCOMPARE(PasswordStore::lookup(view.config), QString());
        QVERIFY(!keyring.passwords.contains(key));

        modal.handle(typePassword("geheim"));
        view.upload();
        // The second upload adds its own prompt and its success message.
        QVERIFY(modal.waitFor(boxes + 2));
        // The index equals the number of boxes from the first upload, so it points at the first
        // box of the second: for a typed password, entry 2 after prompt and error.
        QCOMPARE(modal.seen().at(boxes).className, QStringLiteral("QInputDialog"));
        QCOMPARE(modal.last().text, QStringLiteral("Upload zur MCU erfolgreich. [PAUSE]"));
        // A password the controller accepted is written to the keyring.
        QCOMPARE(keyring.passwords.value(key), QStringLiteral("geheim"));
    }

    // Only a reply that begins with "ERROR" refuses the password; an error
    // page, a server in trouble or an empty reply keep it for the next try.
    void onlyARefusalForgetsThePassword_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("refused") << QByteArray("ERROR: login failed") << 200 << true;
        QTest::newRow("refused, nothing more") << QByteArray("ERROR") << 200 << true;
        QTest::newRow("503 empty") << QByteArray() << 503 << false;
        QTest::newRow("404 page") << QByteArray("<html><body>Not Found</body></html>") << 404 << false;
        QTest::newRow("200 empty") << QByteArray() << 200 << false;
        // The word has to be at the very start of the reply; further on it does not count.
        QTest::newRow("error later in the body") << QByteArray("Login: ERROR") << 200 << false;
        QTest::newRow("error in lower case") << QByteArray("error: login failed") << 200 << false;
    }
    void onlyARefusalForgetsThePassword()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, forgotten);
        MemoryKeyring keyring;
        FakeWebInterface web;
        QVERIFY(web.start());
        web.setReply(loginPrefix + "*", FakeHttpReply::text(body, status));
        GraphicsView view;
        pointAt(view, web, QStringLiteral("admin"), QString());
        const QString key = "admin@" + web.host() + ":" + QString::number(web.port());
        // The keyring supplies the password, so no prompt appears and the first box is already the
        // result.
        keyring.passwords.insert(key, "geheim");

        ModalHelper modal;
        view.upload();
        QVERIFY(modal.waitFor(1));
        // The message has the same form in every row; only what happens to the password differs.
        QCOMPARE(modal.last().text, "Fehler beim Login zur MCU. [" + QString::fromLatin1(body) + "]");
        QCOMPARE(keyring.passwords.contains(key), !forgotten);
        // A password that is kept has also been copied from the keyring into the configuration.
        QCOMPARE(view.config.password, forgotten ? QString() : QStringLiteral("geheim"));
        QCOMPARE(PasswordStore::lookup(view.config), forgotten ? QString() : QStringLiteral("geheim"));
    }

    // A controller that drips its reply, a byte per poll, resets the
    // client's own time-out with every byte; the request's whole time is
    // bounded all the same. The polls are driven by hand; each request
    // starts its own count, so the earlier ones may take nearly as long.
    void drippingReplyEndsTheUpload_data()
    {
        // The number is also the count of requests that are answered properly before the dripping
        // one.
        QTest::addColumn<int>("dripped"); // 0 login, 1 upload, 2 start
        QTest::newRow("login") << 0;
        QTest::newRow("upload") << 1;
        QTest::newRow("start") << 2;
    }
    void drippingReplyEndsTheUpload()
    {
        QFETCH(int, dripped);
        DripPeer peer;
        QVERIFY(peer.start());
        UploadFile uploader;
        // A day is 86,400,000 ms, which still fits an int. Polls happen only where the test calls
        // onTimer().
        uploader.setPollInterval(24 * 3600 * 1000); // never by itself
        ModalHelper modal;
        uploader.upload("<kalvo/>", "127.0.0.1", peer.port(), "admin", "geheim");
        const QByteArray replies[] = {"OK", "STOP"};
        for (int request = 0; request < dripped; ++request) {
            QVERIFY(peer.waitForRequest(request + 1));
            // One poll fewer than the limit, so the request is still alive when its answer comes.
            for (int poll = 1; poll < UploadFile::maxPollsPerRequest; ++poll)
                uploader.onTimer();
            peer.answer(replies[request]);
            // The reply arrives through the event loop; polling before it is complete would use up
            // the last poll.
            QTRY_COMPARE(uploader.client().state(), int(Http::Done));
            // This poll is the last one allowed. It finds the reply, accepts it and sends the next
            // request, whose count starts anew.
            uploader.onTimer();
        }
        QVERIFY(peer.waitForRequest(dripped + 1));
        // Announces 100 bytes and sends none yet. The length has to stay above maxPollsPerRequest,
        // or the reply would be complete before the limit is reached.
        peer.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n");
        for (int poll = 1; poll <= UploadFile::maxPollsPerRequest; ++poll) {
            // Checked before each poll, so the upload may not end earlier than at the last one.
            QCOMPARE(modal.count(), 0);
            peer.send("x");
            // Makes sure the byte has reached the client before the poll, so every poll really
            // sees progress.
            QTRY_COMPARE(uploader.client().progress(), poll);
            uploader.onTimer();
        }
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text, connectionError);
        QVERIFY(!uploader.isRunning());
        QVERIFY(!uploader.stateDialog().isVisible());
    }

    // A request the client will not send ends the upload at once instead of
    // leaving the progress window up.
    void unsendableRequestEndsTheUpload()
    {
        UploadFile uploader;
        ModalHelper modal;
        // The space after the host is what makes the request unsendable.
        uploader.upload("<kalvo/>", "127.0.0.1 ", 80, "admin", "geheim");
        // Checked without waiting: the box has come and gone before upload() returns.
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().text, connectionError);
        QVERIFY(!uploader.isRunning());
        QVERIFY(!uploader.stateDialog().isVisible());
    }

    // Nobody answers: the client gives up after its fifteen ticks and the
    // poll reports it.
    void noServerTimesOut()
    {
        const ClosedPort closed;
        UploadFile uploader;
        uploader.setPollInterval(5);
        // With ticks of 5 ms, the fifteen ticks pass in about 75 ms.
        uploader.setTickInterval(5);
        ModalHelper modal;
        uploader.upload("<kalvo/>", "127.0.0.1", closed, "admin", "geheim");
        // Here upload() returns with the request under way, so the failure can only be reported by
        // a later poll.
        QVERIFY(uploader.isRunning());
        // The limit is far above the expected time and matters only on a slow machine.
        QVERIFY(modal.waitFor(1, 30000));
        QCOMPARE(modal.last().title, QStringLiteral("Fehler"));
        QCOMPARE(modal.last().text, connectionError);
        QVERIFY(!uploader.isRunning());
        QVERIFY(!uploader.stateDialog().isVisible());
    }
};

// Supplies main() with the application object that the dialogs need; the moc include belongs to
// the Q_OBJECT class declared above.
QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
