/*
 * Checks how a project is sent to the controller over HTTP, with the fake web server m_web on the
 * other side. The menu action saves the project to a temporary package, DialogUploadGui logs in
 * and posts that package with the session cookie, and the package is gone afterwards, whatever the
 * result. Tests set the server's reply and register the dialog answers first, then trigger the
 * action, which blocks until the dialog has closed. The recorded requests and the state captured
 * from the dialog are compared at the end.
 */
#include "controllerdialogs.h"
#include "designerapp.h"
#include "designertestcase.h"
#include "designertestutil.h"
#include "dialoguploadgui.h"
#include "fakecontroller.h"
#include "mainwindow.h"
#include "page.h"
#include "picturefolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets FakeHttpReply be stored in a QVariant, which a test data column and QFETCH need.
Q_DECLARE_METATYPE(FakeHttpReply)

namespace {

const QString uploadPrefix = QStringLiteral("/admin.html?action=guiupload&project=");

} // namespace

class TestDesignerUpload : public DesignerWebTestCase
{
    Q_OBJECT
private slots:
    void init();

    void upload();
    void outcomes_data();
    void outcomes();
    void missingPackageIsNotPosted();

private:
    // Must match the place where the upload puts its package, since the tests plant, read and look
    // for the file here.
    QString tempPath() const { return m_dir->path() + QStringLiteral("/temp.~tmp"); }
    // A project with one page and one item, connected to the fake controller.
    void setUp(MainWindow &w, const QString &password = QStringLiteral("geheim"));
};

void TestDesignerUpload::init()
{
    // The base class has to run first: m_web is used right after it. If the check on m_web fails,
    // QtTest does not run the test function.
    DesignerWebTestCase::init();
    QVERIFY(m_web);
    // The star stands for any project name after the prefix. This reply is the default that
    // outcomes() replaces.
    m_web->setReply(uploadPrefix + QLatin1Char('*'), FakeHttpReply::text("OK"));
}

void TestDesignerUpload::setUp(MainWindow &w, const QString &password)
{
    // A window built with true starts with ready unset, so the helper sets it to stand for a
    // project whose options are done.
    w.ready = true;
    w.pagex = 320;
    w.pagey = 240;
    w.on_menuPageAdd_triggered();
    // Needs the page from the call before it, as first() must not be used on an empty list.
    w.pages.first()->addItem(5);
    w.host = m_web->host();
    w.port = m_web->port();
    w.username = QStringLiteral("admin");
    w.password = password;
    // The space, the ampersand and the equals sign would break the query if sent as they are. In
    // the request they must appear as %20, %26 and %3D.
    w.projectName = QStringLiteral("Haus & Garten=1");
}

void TestDesignerUpload::upload()
{
    // A stale copy from an earlier run is replaced by the fresh save.
    {
        // The inner block closes the file, so the old content is on disk before the upload starts.
        QFile stale(tempPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    MainWindow w(true);
    setUp(w);
    ModalHelper modal;
    QByteArray saved;
    const QString path = tempPath();
    // The first answer reads the package while the upload dialog is open, as the file no longer
    // exists once the action returns.
    modal.handle([&saved, path](QWidget *) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            saved = file.readAll();
    });
    // The second answer is for the box that reports success. It must be registered after the one
    // above, because the dialogs appear in that order.
    pressOkLater(modal);
    w.on_actionUploadToMCU_triggered();

    QVERIFY(saved.startsWith("SOH\n"));
    QCOMPARE(m_web->requests().size(), 2);
    QCOMPARE(m_web->requests().at(0).path,
             QStringLiteral("/index.html?action=login&mini=1&username=admin&password=geheim"));
    const FakeHttpRequest post = m_web->requests().at(1);
    // The head is compared byte for byte, so the order of the fields counts too. Content-Length
    // must equal the size of the saved package.
    QCOMPARE(post.head, "POST /admin.html?action=guiupload&project=Haus%20%26%20Garten%3D1 HTTP/1.0\r\n"
                        "Host: 127.0.0.1\r\nUser-Agent: Kalvo-VANT\r\nContent-Type: binary/octet-stream\r\n"
                        "Cookie: sid=abc123;\r\nContent-Length: "
                            + QByteArray::number(saved.size()) + "\r\n\r\n");
    QCOMPARE(post.body, saved);

    // On a busy machine the helper may see the upload dialog once more between
    // the box closing and the dialog closing itself; the order up to the box counts.
    QCOMPARE(seenModals(modal).mid(0, 2),
             (QStringList{QStringLiteral("DialogUploadGui|Dialog"), QStringLiteral("QMessageBox|")}));
    QCOMPARE(modal.seen().at(1).text, QStringLiteral("Daten erfolgreich hochgeladen."));
    QVERIFY(!modal.seen().at(1).hasParent);
    QVERIFY(!QFile::exists(tempPath()));
    QVERIFY(w.findChildren<DialogUploadGui *>().isEmpty());
    // The escaping is meant for the request alone and must not find its way back into the project.
    QCOMPARE(w.projectName, QStringLiteral("Haus & Garten=1"));
}

void TestDesignerUpload::outcomes_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<FakeHttpReply>("uploadReply");
    QTest::addColumn<QString>("closeAt"); // the label to wait for; empty: the upload request
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("requests");

    // The wrong password stops the run after the login, hence one request and a progress of 50.
    // The upload reply in this row is never asked for.
    QTest::newRow("login refused") << "falsch" << FakeHttpReply::text("OK") << "Login fehlgeschlagen!" << 50 << 1;
    QTest::newRow("upload refused") << "geheim" << FakeHttpReply::text("ERROR: no space")
                                    << "Upload gescheitert (Cookie wrong?)!" << 100 << 2;
    QTest::newRow("connection broken") << "geheim" << FakeHttpReply::closeAtOnce()
                                       << "Fehler beim download der Daten!" << 100 << 2;
    // The server does not answer, so no label marks the end. The cancel comes once the second
    // request has arrived, with the progress still at 60.
    QTest::newRow("cancel during upload") << "geheim" << FakeHttpReply::hang() << QString() << 60 << 2;
}

void TestDesignerUpload::outcomes()
{
    QFETCH(QString, password);
    QFETCH(FakeHttpReply, uploadReply);
    QFETCH(QString, closeAt);
    m_web->setReply(uploadPrefix + QLatin1Char('*'), uploadReply);
    MainWindow w(true);
    setUp(w, password);
    ModalHelper modal;
    // Holds the label and progress seen at the moment of the cancel, because the dialog is gone
    // when the action returns.
    DialogView view;
    if (closeAt.isEmpty())
        cancelWhen(
            modal, [this](QWidget *) { return m_web->requests().size() >= 2; }, &view);
    else
        cancelWhenLabel(modal, closeAt, &view);
    w.on_actionUploadToMCU_triggered();

    if (!closeAt.isEmpty())
        QCOMPARE(view.label, closeAt);
    // QTEST compares with the column of that name in the current row.
    QTEST(view.progress, "progress");
    QTEST(int(m_web->requests().size()), "requests");
    // A failure is shown in the label of the upload dialog, which stays open until it is
    // cancelled. No message box follows, unlike after a success.
    QCOMPARE(seenModals(modal), QStringList{QStringLiteral("DialogUploadGui|Dialog")});
    QVERIFY(!QFile::exists(tempPath()));
}

void TestDesignerUpload::missingPackageIsNotPosted()
{
    // The dialog is run without a MainWindow, so nothing has saved a package at tempPath().
    DialogUploadGui dialog;
    dialog.setConnection(m_web->host(), m_web->port(), QStringLiteral("admin"), QStringLiteral("geheim"),
                         QStringLiteral("Haus"), tempPath());
    ModalHelper modal;
    DialogView view;
    cancelWhenLabel(modal, QStringLiteral("Upload gescheitert (Cookie wrong?)!"), &view);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(view.label, QStringLiteral("Upload gescheitert (Cookie wrong?)!"));
    QCOMPARE(view.progress, 100);
    // The single request is the login. The missing file is noticed before anything is posted,
    // though the label and progress are those of a refused upload.
    QCOMPARE(m_web->requests().size(), 1);
}

QTEST_MAIN(TestDesignerUpload)
#include "tst_designerupload.moc"
