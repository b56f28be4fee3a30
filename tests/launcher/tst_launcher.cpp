// The launcher's window: start lines of its tiles, failed starts, the
// administrator warning and the privilege test.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

#include "messageboxwatcher.h"
#include "privilege.h"
#include "unitlauncher.h"
#include "vcl.h"

namespace {

// Passed to the form as its privilege test, so that the outcome does not depend on the account
// running the tests.
bool privileged() { return true; }
bool unprivileged() { return false; }

const QStringList kPrograms = {"Kalvo-VANT-CardWriter", "Kalvo-VANT-Updater", "Kalvo-VANT-Creator",
                               "Kalvo-VANT-Designer", "Kalvo-VANT-Control"};

// A fake program: each start writes its working directory and its arguments,
// one per line, into a file of its own next to the program.
const char *const kFakeProgram = "#!/bin/sh\n"
                                 "out=\"$0.$$.run\"\n"
                                 "{ echo \"cwd=$(pwd -P)\"; for a in \"$@\"; do echo \"arg=$a\"; done; } > \"$out.tmp\"\n"
                                 "mv \"$out.tmp\" \"$out\"\n";

} // namespace

// Takes the addresses that would otherwise open in a browser. open() has to be a slot, since
// QDesktopServices calls it by name.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startLines_data();
    void startLines();
    void tileClickedTwiceStartsTwice();
    void failedStart_data();
    void failedStart();
    void onlyTilesAndPanelReact();
    void webTileOpensAddress();
    void adminWarning_data();
    void adminWarning();
    void privilegeTest_data();
    void privilegeTest();
    void currentGroupsHoldPrimaryGroup();

private:
    QStringList runs(const QString &program) const;
    QStringList runLines(const QString &runFile) const;

    // Shared by all tests and removed together with this object.
    QTemporaryDir m_temp;
    QString m_dir; // with a trailing separator, holding blanks
};

void TestLauncher::initTestCase()
{
    SetApplicationTitle(QStringLiteral("Kalvo-VANT Launcher"));
    QVERIFY(m_temp.isValid());
    // The fake program reports its folder with symbolic links resolved (pwd -P), so the path is
    // made canonical here to compare equal.
    m_dir = QDir(m_temp.path()).canonicalPath() + QStringLiteral("/Kalvo VANT Suite/");
    QVERIFY(QDir().mkpath(m_dir));
    for (const QString &program : kPrograms) {
        QFile file(m_dir + program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kFakeProgram);
        file.close();
        // Without the execute right each start would fail as in the "program not executable" row.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

void TestLauncher::init()
{
    // Runs before each data row too. The tests count run files, so those of earlier starts must be
    // gone.
    for (const QString &run : QDir(m_dir).entryList({"*.run"}, QDir::Files))
        QFile::remove(m_dir + run);
}

QStringList TestLauncher::runs(const QString &program) const
{
    // Matches names such as Kalvo-VANT-Updater.4711.run, where the number is the process id. A
    // file gets this name only after it is fully written, so a match can be read at once.
    return QDir(m_dir).entryList({program + ".*.run"}, QDir::Files);
}

QStringList TestLauncher::runLines(const QString &runFile) const
{
    QFile file(m_dir + runFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Drops the empty part after the last line end. An empty argument would still show, as "arg=".
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestLauncher::startLines_data()
{
    // The control is given by its object name, which findChild() looks up.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // The image path holds the blanks of the folder and still arrives as one argument.
    QTest::newRow("card writer") << "Image3" << "Kalvo-VANT-CardWriter"
                                 << QStringList{"arg=" + m_dir + "firmware/firmware.zimg"};
    QTest::newRow("flasher") << "Image4" << "Kalvo-VANT-Updater" << QStringList{"arg=-launcher"};
    QTest::newRow("logic editor") << "Image1" << "Kalvo-VANT-Creator" << QStringList{"arg=-launcher"};
    QTest::newRow("designer") << "Image6" << "Kalvo-VANT-Designer" << QStringList{"arg=-launcher"};
    // The viewer is started without arguments, so its run file holds the folder line alone.
    QTest::newRow("viewer") << "PanelControl" << "Kalvo-VANT-Control" << QStringList{};
}

void TestLauncher::startLines()
{
    QFETCH(QString, control);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    MessageBoxWatcher watcher;
    // Acting as a privileged user keeps the administrator warning away, which would otherwise fail
    // the check for no boxes below.
    TForm1 form(nullptr, &privileged);
    // Has to be set before the click, as the programs are looked for in this folder.
    form.Dir = m_dir;
    form.show();
    auto *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);

    // The program runs as a process of its own, so its file appears some time after the click.
    QTRY_COMPARE(runs(program).size(), 1);
    const QStringList lines = runLines(runs(program).first());
    // pwd prints no trailing separator, so it is cut from m_dir. The folder line comes first, then
    // the arguments in their order.
    QCOMPARE(lines, QStringList{"cwd=" + m_dir.chopped(1)} + arguments);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestLauncher::tileClickedTwiceStartsTwice()
{
    TForm1 form(nullptr, &privileged);
    form.Dir = m_dir;
    form.show();
    QTest::mouseClick(form.Image4, Qt::LeftButton);
    QTest::mouseClick(form.Image4, Qt::LeftButton);
    // Each start has its own process id and so its own file; a launcher that refused a second
    // start would leave only one.
    QTRY_COMPARE(runs("Kalvo-VANT-Updater").size(), 2);
}

void TestLauncher::failedStart_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::newRow("program missing") << "missing";
    QTest::newRow("program not executable") << "not executable";
    QTest::newRow("folder missing") << "no folder";
}

void TestLauncher::failedStart()
{
    QFETCH(QString, setUp);
    // A folder of its own, so that the working programs in m_dir stay untouched.
    QTemporaryDir temp;
    QString dir = temp.path() + "/Other Folder/";
    QVERIFY(QDir().mkpath(dir));
    // The "missing" row takes neither branch: the folder exists but stays empty.
    if (setUp == "not executable") {
        QFile file(dir + "Kalvo-VANT-Creator");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kFakeProgram);
        file.close();
        // The file is there and readable but lacks the execute right, so only the start itself can
        // fail.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    } else if (setUp == "no folder") {
        dir = temp.path() + "/gone/";
    }

    MessageBoxWatcher watcher;
    TForm1 form(nullptr, &privileged);
    form.Dir = dir;
    form.show();
    form.Image1Click();
    // Checked without waiting, so the failure must be reported before Image1Click() returns, and
    // with exactly one box.
    QCOMPARE(watcher.texts(), QStringList{"Fehler beim starten!"});
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Kalvo-VANT Launcher"));
    // A failed start must not close the launcher.
    QVERIFY(form.isVisible());
}

void TestLauncher::onlyTilesAndPanelReact()
{
    MessageBoxWatcher watcher;
    TForm1 form(nullptr, &privileged);
    form.Dir = m_dir;
    form.show();
    const QList<QLabel *> labels = form.findChildren<QLabel *>(QRegularExpression("^Label\\d+$"));
    // Guards the loop below, which would pass without testing anything if no label matched.
    QCOMPARE(labels.size(), 14);
    for (QLabel *label : labels)
        QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    // A point near the upper edge, meant to hit the panel itself and not one of its children.
    QTest::mouseClick(form.Panel1, Qt::LeftButton, {}, QPoint(400, 1));
    // A last click on a tile marks the end: its start is the only one.
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QTRY_COMPARE(runs("Kalvo-VANT-Creator").size(), 1);
    // Counts the run files of all programs, so a start by one of the other controls shows up here.
    QCOMPARE(QDir(m_dir).entryList({"*.run"}, QDir::Files).size(), 1);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestLauncher::webTileOpensAddress()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    TForm1 form(nullptr, &privileged);
    // The handler is set for https only; an address with another scheme would reach the real
    // browser.
    QVERIFY(form.WebPageAddress.startsWith("https://"));
    form.show();
    QTest::mouseClick(form.Image5, Qt::LeftButton);
    // Comes before the comparison, which returns on failure and would leave the handler registered
    // for a recorder that is gone.
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(form.WebPageAddress)});
}

void TestLauncher::adminWarning_data()
{
    QTest::addColumn<bool>("isPrivileged");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("administrator") << true << QStringList{};
    // Compared letter for letter with the text of the form, so a change of wording has to be made
    // in both places.
    QTest::newRow("plain user") << false
                                << QStringList{"Bitte die Software als Administartor starten um Fehlern vorzubeugen!"};
}

void TestLauncher::adminWarning()
{
    QFETCH(bool, isPrivileged);
    QFETCH(QStringList, expected);
    // Must exist before the form, because the warning already appears while the form is being
    // constructed.
    MessageBoxWatcher watcher;
    TForm1 form(nullptr, isPrivileged ? &privileged : &unprivileged);
    QCOMPARE(watcher.texts(), expected);
    for (const auto &box : watcher.boxes)
        QCOMPARE(box.title, QStringLiteral("Kalvo-VANT Launcher"));
    form.show();
    // The warning only informs: a plain user still gets the window.
    QVERIFY(form.isVisible());
}

void TestLauncher::privilegeTest_data()
{
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<bool>("expected");
    // User id 0 is enough by itself; any other id needs the group sudo.
    QTest::newRow("root without groups") << 0u << QStringList{} << true;
    QTest::newRow("member of sudo") << 1000u << QStringList{"users", "sudo"} << true;
    QTest::newRow("other groups only") << 1000u << QStringList{"adm", "users", "wheel"} << false;
    // The group name must match as a whole and in its case.
    QTest::newRow("name only alike") << 1000u << QStringList{"sudoers", "Sudo"} << false;
    QTest::newRow("no groups") << 1000u << QStringList{} << false;
}

void TestLauncher::privilegeTest()
{
    QFETCH(uint, uid);
    QFETCH(QStringList, groups);
    QFETCH(bool, expected);
    // Id and groups are passed in, so the rows need no real accounts.
    QCOMPARE(IsPrivilegedUser(static_cast<uid_t>(uid), groups), expected);
}

void TestLauncher::currentGroupsHoldPrimaryGroup()
{
    // Collected before the lookup below: getgrgid() returns a pointer to static storage that a
    // later group lookup may overwrite.
    QStringList groups = CurrentGroupNames();
    const group *primary = ::getgrgid(::getegid());
    // The result is null when the group id has no entry in the group database.
    QVERIFY(primary);
    QVERIFY(groups.contains(QString::fromLocal8Bit(primary->gr_name)));
    // removeDuplicates() returns how many entries it removed, so 0 means that each name occurs
    // once.
    QCOMPARE(groups.removeDuplicates(), 0);
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
