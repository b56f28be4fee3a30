/*
 * Sends requests with Http to a local FakeWebInterface, and in one test to a Python server, and
 * checks the bytes sent, the states passed through and the body, cookies and errors that result.
 * get() and post() only say whether a request was taken; it then runs in the event loop through
 * Connecting, RequestSent and Receiving until finished() sees Done or Failed. Tests about time set
 * a tick interval of a day and call onTimer() themselves, so the number of ticks is exact. reset()
 * brings the client back to Idle but keeps its cookies.
 */
#include "closedport.h"
#include "debugcapture.h"
#include "fakecontroller.h"
#include "http.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Waiting for either end lets a failed request stop the wait at once, and the test then checks
// which of the two it was. Idle does not count, so this is of use only after a request was taken.
bool finished(const Http &http)
{
    return http.state() == Http::Done || http.state() == Http::Failed;
}

} // namespace

// Test columns hold their values in a QVariant, which needs the type declared. The macro has to
// stand outside any namespace and before the first addColumn() with this type.
Q_DECLARE_METATYPE(FakeHttpReply)

class TestHttp : public QObject
{
    Q_OBJECT
private slots:
    void requestBytes_data();
    void requestBytes();
    void sidCookie_data();
    void sidCookie();
    void sidStaysWithItsServer();
    void responses_data();
    void responses();
    void busyRequestIsRefused();
    void resetWhileConnected();
    void timeoutOnSixteenthTick_data();
    void timeoutOnSixteenthTick();
    void refusedConnectionFailsAtOnce();
    void noLengthEndsAfterQuietTick_data();
    void noLengthEndsAfterQuietTick();
    void unsafeTargetsAreRefused_data();
    void unsafeTargetsAreRefused();
    void progressOfThisResponse();
    void bodyToFile();
    void realHttpServer();
};

void TestHttp::requestBytes_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("head");

    // The expected head is compared byte for byte, order of the headers included. A GET also
    // carries a content type and a length of 0.
    QTest::newRow("GET") << false << "/index.html?action=login&mini=1" << QByteArray()
                         << QByteArray("GET /index.html?action=login&mini=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                       "User-Agent: Kalvo-VANT\r\nContent-Type: text/xml\r\n"
                                       "Content-Length: 0\r\n\r\n");
    // The size is given because the zero byte would otherwise end the literal after "ab". The five
    // bytes must all arrive and be announced as 5.
    QTest::newRow("POST with zero byte") << true << "/admin.html?x=1" << QByteArray("ab\0c\xe4", 5)
                                         << QByteArray("POST /admin.html?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                                       "User-Agent: Kalvo-VANT\r\n"
                                                       "Content-Type: binary/octet-stream\r\n"
                                                       "Content-Length: 5\r\n\r\n");
    // The path goes into the request line unchanged; no leading slash is added.
    QTest::newRow("path as given") << false << "noslash" << QByteArray()
                                   << QByteArray("GET noslash HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                                 "User-Agent: Kalvo-VANT\r\nContent-Type: text/xml\r\n"
                                                 "Content-Length: 0\r\n\r\n");
}

void TestHttp::requestBytes()
{
    QFETCH(bool, post);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, head);

    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("*"), FakeHttpReply::text("STOP"));
    Http http;
    QCOMPARE(http.state(), int(Http::Idle));
    QVERIFY(post ? http.post(web.host(), web.port(), path, body) : http.get(web.host(), web.port(), path));
    // The state changes within the call itself, before the event loop has run, so a second request
    // is refused from this moment on.
    QCOMPARE(http.state(), int(Http::Connecting));
    QTRY_VERIFY(finished(http));

    QCOMPARE(http.state(), int(Http::Done));
    QCOMPARE(http.body(), QStringLiteral("STOP"));
    QCOMPARE(web.requests().size(), 1);
    QCOMPARE(web.requests().at(0).head, head);
    QCOMPARE(web.requests().at(0).body, body);
    QCOMPARE(http.path(), path);
}

void TestHttp::sidCookie_data()
{
    QTest::addColumn<QByteArray>("setCookie");
    QTest::addColumn<QString>("sid");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<QString>("otherValue");

    QTest::newRow("with path") << QByteArray("sid=abc123; path=/") << "abc123" << "" << "";
    // The quotes are not part of the stored value.
    QTest::newRow("quoted") << QByteArray("sid=\"q77\"") << "q77" << "" << "";
    // The comma, blanks and colons of the date belong to an attribute, and the value ends at the
    // first semicolon.
    QTest::newRow("expiry time") << QByteArray("sid=e1; Expires=Wed, 21 Oct 2026 07:28:00 GMT") << "e1" << ""
                                 << "";
    // Only the first equals sign separates name and value, so the two at the end stay in the
    // value.
    QTest::newRow("padding kept") << QByteArray("sid=YWJj==; path=/") << "YWJj==" << "" << "";
    // A cookie with another name is stored and can be read, but only "sid" is sent back to the
    // server.
    QTest::newRow("other name") << QByteArray("lang=de") << "" << "lang" << "de";
    // Without an equals sign there is no value, and no Cookie header is sent later.
    QTest::newRow("no value") << QByteArray("sid") << "" << "" << "";
}

void TestHttp::sidCookie()
{
    QFETCH(QByteArray, setCookie);
    QFETCH(QString, sid);
    QFETCH(QString, otherName);
    QFETCH(QString, otherValue);

    DebugCapture log;
    FakeWebInterface web;
    QVERIFY(web.start());
    FakeHttpReply login = FakeHttpReply::text("OK");
    login.headers.append({"Set-Cookie", setCookie});
    web.setReply(QStringLiteral("/login"), login);
    web.setReply(QStringLiteral("/next"), FakeHttpReply::text("STOP"));

    Http http;
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/login")));
    QTRY_VERIFY(finished(http));
    http.reset(); // the cookie outlives a reset
    QVERIFY(http.post(web.host(), web.port(), QStringLiteral("/next"), "data"));
    QTRY_VERIFY(finished(http));

    QCOMPARE(web.requests().size(), 2);
    // The first request goes out before any cookie is known, so the header in the second can only
    // come from the login's answer.
    QVERIFY(!web.requests().at(0).hasHeader(QStringLiteral("Cookie")));
    QCOMPARE(http.cookie(web.host(), web.port(), QStringLiteral("sid")), sid);
    if (sid.isEmpty()) {
        QVERIFY(!web.requests().at(1).hasHeader(QStringLiteral("Cookie")));
    } else {
        // The header has the fixed form of name, value and closing semicolon, for example
        // "sid=abc123;", without the attributes the server sent.
        QCOMPARE(web.requests().at(1).header(QStringLiteral("Cookie")), QStringLiteral("sid=") + sid + ";");
        // The log may say that a cookie is sent, but must not show its value.
        QVERIFY(log.contains(QStringLiteral("Send Cookie")));
        QVERIFY(!log.contains(sid));
    }
    if (!otherName.isEmpty())
        QCOMPARE(http.cookie(web.host(), web.port(), otherName), otherValue);
}

void TestHttp::sidStaysWithItsServer()
{
    FakeWebInterface controller;
    FakeWebInterface other;
    QVERIFY(controller.start());
    QVERIFY(other.start());
    // With the right user and password this server hands out the session id, which the last
    // request of the test depends on.
    controller.setLogin(QStringLiteral("admin"), QStringLiteral("geheim"), QStringLiteral("s3cr3t"));
    other.setReply(QStringLiteral("*"), FakeHttpReply::text("hello"));

    Http http;
    QVERIFY(http.get(controller.host(), controller.port(),
                     QStringLiteral("/index.html?action=login&mini=1&username=admin&password=geheim")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("OK"));
    http.reset();
    QVERIFY(http.get(other.host(), other.port(), QStringLiteral("/anything")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("hello"));
    // Cookies are kept by host and port. A session id sent to the second server would give the
    // login at the first one away.
    QVERIFY(!other.requests().at(0).hasHeader(QStringLiteral("Cookie")));
    // The second server set no cookie: the first one's stays its own.
    http.reset();
    // From here on the controller insists on the session, so getting the expected body back proves
    // that the cookie was sent again after the visit to the other server.
    controller.setRequireSession(true);
    controller.setReply(QStringLiteral("/admin.html?action=control&update=yes"), FakeHttpReply::text("<ports/>"));
    QVERIFY(http.get(controller.host(), controller.port(), QStringLiteral("/admin.html?action=control&update=yes")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("<ports/>"));
    QVERIFY(http.cookie(other.host(), other.port(), QStringLiteral("sid")).isEmpty());
}

void TestHttp::responses_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    // An error status does not make the request fail: Done means that the response is complete,
    // and the caller has to look at its content.
    QTest::newRow("404 completes") << FakeHttpReply::text("ERROR: nope", 404) << int(Http::Done)
                                   << QByteArray("ERROR: nope") << "";
    // The reads break inside a header name, inside the blank line and inside the body. The reader
    // has to join them before it looks for the end of the header.
    QTest::newRow("header over reads")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Le", "ngth: 5\r\n\r", "\nhel", "lo"}) << int(Http::Done)
        << QByteArray("hello") << "";
    // Without a length, the close marks the end of the body and is no error.
    QTest::newRow("no length, read to close")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\n\r\n", "hello ", "world"}) << int(Http::Done)
        << QByteArray("hello world") << "";
    // The length decides: of the six bytes sent, three are taken and the rest is dropped. The
    // server keeps the connection open, so the end cannot come from a close.
    QTest::newRow("more than announced")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"}, false) << int(Http::Done)
        << QByteArray("abc") << "";
    // 43 is the whole response: 17 bytes of status line, 19 of length header, 2 for the blank line
    // and 5 of body. The explicit size keeps the bytes after the zero.
    QTest::newRow("zero bytes kept")
        << FakeHttpReply::raw({QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nab\0cd", 43)})
        << int(Http::Done) << QByteArray("ab\0cd", 5) << "";
    QTest::newRow("empty body") << FakeHttpReply::text("") << int(Http::Done) << QByteArray() << "";
    // Three of ten announced bytes came before the close. The request fails, but what did arrive
    // can still be read from body().
    QTest::newRow("closed early")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"}) << int(Http::Failed)
        << QByteArray("abc") << "Disconnected [";
    QTest::newRow("closed at once") << FakeHttpReply::closeAtOnce() << int(Http::Failed) << QByteArray()
                                    << "Disconnected [";
    // Without a blank line the header would grow as long as the server sends, so the reader gives
    // up at a bound that 70000 bytes exceed.
    QTest::newRow("header without end") << FakeHttpReply::raw({QByteArray(70000, 'h')}, false) << int(Http::Failed)
                                        << QByteArray() << "Disconnected [response header too long]";
    // The bound itself is still allowed; one byte more is not, as the "stream beyond the bound"
    // row shows.
    const int bound = int(HttpResponseReader::maxBodyBytes);
    QTest::newRow("length at the bound") << FakeHttpReply::text(QByteArray(bound, 'b')) << int(Http::Done)
                                         << QByteArray(bound, 'b') << "";
    // This number does not fit into 32 bits, so a reader that cut it down could take it for a
    // small length. The request fails on the announcement alone, and the three bytes sent are not
    // kept.
    QTest::newRow("length beyond the bound")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Length: 100000000000\r\n\r\nabc"}, false)
        << int(Http::Failed) << QByteArray() << "Disconnected [response body too long]";
    // Here no length gives a warning, so the bound has to be checked while the bytes come in.
    // Unlike after an early close, the body is empty afterwards.
    QTest::newRow("stream beyond the bound")
        << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\n\r\n", QByteArray(bound + 1, 's')}, false) << int(Http::Failed)
        << QByteArray() << "Disconnected [response body too long]";
}

void TestHttp::responses()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(int, state);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("/r"), reply);
    Http http;
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/r")));
    QTRY_VERIFY(finished(http));
    // Whatever the server does after the answer (its close) has reached the client.
    QVERIFY(web.roundTrip());
    QCOMPARE(http.state(), state);
    QCOMPARE(http.body(), QString::fromUtf8(body));
    // Only the start is compared, since the text in the brackets may come from the socket. Rows
    // without an error text skip the check.
    if (!error.isEmpty())
        QVERIFY2(http.errorText().startsWith(error), qPrintable(http.errorText()));
    // The client is free for the next request.
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/r")));
}

void TestHttp::busyRequestIsRefused()
{
    FakeWebInterface web;
    QVERIFY(web.start());
    // The pause between the two parts holds the client in Receiving long enough for the calls
    // below to meet a busy client.
    FakeHttpReply slow = FakeHttpReply::raw({"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nab", "cd"});
    slow.pauseMs = 300;
    web.setReply(QStringLiteral("/slow"), slow);
    Http http;
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/slow")));
    QTRY_COMPARE(http.state(), int(Http::Receiving));
    QVERIFY(!http.post(web.host(), web.port(), QStringLiteral("/other"), "x"));
    QVERIFY(!http.get(web.host(), web.port(), QStringLiteral("/other")));
    // "ab" was sent along with the header, but body() stays empty until the response has ended.
    // The refused calls have not touched the path of the running request either.
    QCOMPARE(http.body(), QString());
    QCOMPARE(http.path(), QStringLiteral("/slow"));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.state(), int(Http::Done));
    QCOMPARE(http.body(), QStringLiteral("abcd"));
    QCOMPARE(web.requests().size(), 1);
}

void TestHttp::resetWhileConnected()
{
    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("/hang"), FakeHttpReply::hang());
    web.setReply(QStringLiteral("/ok"), FakeHttpReply::text("OK"));
    Http http;
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/hang")));
    QVERIFY(web.waitForRequests(1));
    // The request is out and nothing has come back, so reset() has to drop a live connection here.
    QCOMPARE(http.state(), int(Http::RequestSent));
    http.reset();
    QCOMPARE(http.state(), int(Http::Idle));
    QCOMPARE(http.path(), QString());
    // Lets the events of the dropped connection arrive. They must not move the client out of Idle.
    QVERIFY(web.roundTrip());
    QCOMPARE(http.state(), int(Http::Idle));
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/ok")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("OK"));
}

void TestHttp::timeoutOnSixteenthTick_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<int>("waitingState");
    QTest::newRow("no answer") << FakeHttpReply::hang() << int(Http::RequestSent);
    // The header never gets its blank line, so this is an answer that stopped and not a body
    // without a length, which would end as Done.
    QTest::newRow("answer stops") << FakeHttpReply::raw({"HTTP/1.0 200 OK\r\n"}, false) << int(Http::Receiving);
}

void TestHttp::timeoutOnSixteenthTick()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(int, waitingState);

    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("/t"), reply);
    web.setReply(QStringLiteral("/ok"), FakeHttpReply::text("OK"));
    Http http;
    http.setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/t")));
    QTRY_COMPARE(http.state(), waitingState);
    // Makes sure that what the server sent has arrived before the ticks are counted.
    QVERIFY(web.roundTrip());
    // No event is handled between these calls, so the client sees fifteen ticks in a row without
    // progress and still waits. Only the next one ends the request.
    for (int tick = 1; tick <= 15; ++tick)
        http.onTimer();
    QCOMPARE(http.state(), waitingState);
    http.onTimer();
    QCOMPARE(http.state(), int(Http::Failed));
    QCOMPARE(http.errorText(), QStringLiteral("Timeout"));
    // The timeout has given the connection up, so a new request is taken without a reset().
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/ok")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("OK"));
}

void TestHttp::refusedConnectionFailsAtOnce()
{
    const ClosedPort closed;
    Http http;
    http.setTickInterval(24 * 3600 * 1000); // no tick comes: only the refusal can end the request
    QVERIFY(http.get(QStringLiteral("127.0.0.1"), closed, QStringLiteral("/")));
    QCOMPARE(http.state(), int(Http::Connecting));
    QTRY_COMPARE(http.state(), int(Http::Failed));
    // The text is the same as after sixteen ticks, although the refusal came at once. Callers
    // cannot tell the two apart by errorText().
    QCOMPARE(http.errorText(), QStringLiteral("Timeout"));
    // No connection was ever up: the client stays taken until it is reset.
    QVERIFY(!http.get(QStringLiteral("127.0.0.1"), closed, QStringLiteral("/")));
    http.reset();
    QVERIFY(http.get(QStringLiteral("127.0.0.1"), closed, QStringLiteral("/")));
}

void TestHttp::noLengthEndsAfterQuietTick_data()
{
    QTest::addColumn<QByteArray>("response"); // sent in one write; the server keeps the connection open
    QTest::addColumn<QByteArray>("body");
    // As the server does not close, only the ticks can end these responses. The end of the header
    // must have been seen, even if no body follows it.
    QTest::newRow("body with the header") << QByteArray("HTTP/1.0 200 OK\r\n\r\nhello") << QByteArray("hello");
    QTest::newRow("header only") << QByteArray("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n") << QByteArray();
    // A length that is no number is treated as if there were none, not as 0, so the body is still
    // read.
    QTest::newRow("length no number") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: many\r\n\r\nxyz")
                                      << QByteArray("xyz");
}

void TestHttp::noLengthEndsAfterQuietTick()
{
    QFETCH(QByteArray, response);
    QFETCH(QByteArray, body);

    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("/open"), FakeHttpReply::raw({response}, false));
    Http http;
    http.setTickInterval(24 * 3600 * 1000); // the test gives the ticks itself
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/open")));
    QTRY_COMPARE(http.state(), int(Http::Receiving));
    // The first tick only notes that bytes came since the last one. Ending here could cut off a
    // body that is still on its way.
    http.onTimer(); // bytes came during this tick
    QCOMPARE(http.state(), int(Http::Receiving));
    http.onTimer(); // a whole tick without new bytes
    QCOMPARE(http.state(), int(Http::Done));
    QCOMPARE(http.bodyBytes(), body);
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/open")));
}

void TestHttp::unsafeTargetsAreRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    // A blank would end the path early in the request line, and a line break would start a header
    // of its own. The host is checked as well because it goes into the Host header.
    QTest::newRow("blank in path") << "127.0.0.1" << "/a b";
    QTest::newRow("line break in path") << "127.0.0.1" << "/a\r\nX-Injected: 1";
    QTest::newRow("LF in path") << "127.0.0.1" << "/a\nb";
    QTest::newRow("line break in host") << "127.0.0.1\r\nX-Injected: 1" << "/";
}

void TestHttp::unsafeTargetsAreRefused()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    FakeWebInterface web;
    QVERIFY(web.start());
    Http http;
    QVERIFY(!http.get(host, web.port(), path));
    QVERIFY(!http.post(host, web.port(), path, "x"));
    QCOMPARE(http.state(), int(Http::Idle));
    // A connection opened in spite of the refusal would have reached the server by now, so the
    // count of 0 means that the check comes before connecting.
    QVERIFY(web.roundTrip());
    QCOMPARE(web.connectionCount(), 0);
}

void TestHttp::progressOfThisResponse()
{
    FakeWebInterface web;
    QVERIFY(web.start());
    web.setReply(QStringLiteral("/big"), FakeHttpReply::text(QByteArray(100, 'x')));
    web.setReply(QStringLiteral("/hang"), FakeHttpReply::hang());
    Http http;
    QCOMPARE(http.progress(), 0);
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/big")));
    QTRY_VERIFY(finished(http));
    // All 100 announced bytes have arrived, which gives 100 percent.
    QCOMPARE(http.progress(), 100);
    // The next request does not start at the last response's 100 %.
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/hang")));
    QVERIFY(web.waitForRequests(2));
    QCOMPARE(http.progress(), 0);
}

void TestHttp::bodyToFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeWebInterface web;
    QVERIFY(web.start());
    // Eleven bytes: three control bytes, a blank and seven letters. The zero among them shows that
    // the file gets the bytes as they are and not as text.
    const QByteArray data("\x01\x00\x02 payload", 11);
    web.setReply(QStringLiteral("/file"), FakeHttpReply::text(data));
    web.setReply(QStringLiteral("/text"), FakeHttpReply::text("text"));
    Http http;
    QVERIFY(http.getToFile(web.host(), web.port(), QStringLiteral("/file"), dir.filePath(QStringLiteral("out.bin"))));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.state(), int(Http::Done));
    // The body went to the file only, so body() has nothing to give.
    QCOMPARE(http.body(), QString());
    QFile file(dir.filePath(QStringLiteral("out.bin")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), data);
    // A plain request afterwards collects its body again.
    QVERIFY(http.get(web.host(), web.port(), QStringLiteral("/text")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.body(), QStringLiteral("text"));
}

void TestHttp::realHttpServer()
{
    QProcess python;
    python.setProgram(QStringLiteral("/usr/bin/python3"));
    python.setArguments({QStringLiteral(KALVO_TEST_SOURCE_DIR "/tests/net/http_peer.py")});
    python.start();
    QVERIFY(python.waitForStarted());
    // A failing QVERIFY returns from the function on the spot. The guard ends the Python process
    // on every way out.
    auto stopPython = qScopeGuard([&python] {
        python.kill();
        python.waitForFinished();
    });
    // Also stops waiting when the process has ended, so a script that fails to start does not cost
    // the full ten seconds.
    QVERIFY(QTest::qWaitFor([&python] { return python.canReadLine() || python.state() != QProcess::Running; }, 10000));
    const QByteArray first = python.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    // The script prints its port on the first line. "PORT " has five characters, so "PORT 8080"
    // gives 8080.
    const int port = first.mid(5).toInt();

    Http http;
    QVERIFY(http.get(QStringLiteral("127.0.0.1"), port, QStringLiteral("/login")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.state(), int(Http::Done));
    // This server sends the request back as the body, so body() shows what another HTTP
    // implementation has read.
    QVERIFY(http.body().startsWith(QStringLiteral("GET /login HTTP/1.0\r\n")));
    QCOMPARE(http.cookie(QStringLiteral("127.0.0.1"), port, QStringLiteral("sid")), QStringLiteral("py42"));
    // The date header keeps the colons of its time of day.
    QVERIFY(http.responseHeaders().value(QStringLiteral("date")).contains(QLatin1Char(':')));

    http.reset();
    QVERIFY(http.post(QStringLiteral("127.0.0.1"), port, QStringLiteral("/upload"), "<project/>"));
    QTRY_VERIFY(finished(http));
    const QString echo = http.body();
    QVERIFY(echo.startsWith(QStringLiteral("POST /upload HTTP/1.0\r\n")));
    QVERIFY(echo.contains(QStringLiteral("Host: 127.0.0.1\r\n")));
    QVERIFY(echo.contains(QStringLiteral("User-Agent: Kalvo-VANT\r\n")));
    QVERIFY(echo.contains(QStringLiteral("Content-Type: binary/octet-stream\r\n")));
    // The cookie from the login is sent although reset() was called in between.
    QVERIFY(echo.contains(QStringLiteral("Cookie: sid=py42;\r\n")));
    // "<project/>" has ten bytes.
    QVERIFY(echo.contains(QStringLiteral("Content-Length: 10\r\n")));
    QVERIFY(echo.endsWith(QStringLiteral("<project/>")));

    // Without a length the body runs until the server closes.
    http.reset();
    QVERIFY(http.get(QStringLiteral("127.0.0.1"), port, QStringLiteral("/stream")));
    QTRY_VERIFY(finished(http));
    QCOMPARE(http.state(), int(Http::Done));
    QVERIFY(http.body().startsWith(QStringLiteral("GET /stream HTTP/1.0\r\n")));
    // A GET has no body, so the echoed request, and with it the stream, ends with the blank line
    // after the headers.
    QVERIFY(http.body().endsWith(QStringLiteral("\r\n\r\n")));
}

// Http needs an event loop for its socket and ticks but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
