// The seeds of the editor's fuzz targets: written by the editor itself, they
// get past the parse, and the merges among them reach the renumbering.
#include "creatorapp.h"
#include "graphicsview.h"
#include "modalhelper.h"
#include "projectfile.h"

#include <QDir>
#include <QSet>
#include <QtTest>

namespace {

const QString renumbered = QStringLiteral(
    "Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem nächstem upload!");

QString corpus(const QString &target)
{
    return QStringLiteral(KALVO_TEST_SOURCE_DIR "/fuzz/corpus/") + target;
}

QByteArray seed(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The project text behind the first byte; the macro drop reads plain files only.
QString seedText(const QString &target, const QByteArray &bytes)
{
    const bool scrambled = target != QLatin1String("fuzz_macrodrop") && (bytes.at(0) & 1);
    return ProjectFile::decode(scrambled ? QStringLiteral("p.kvo") : QStringLiteral("p.kvox"), bytes.mid(1));
}

bool showedRenumbering(const ModalHelper &modal)
{
    for (const ModalHelper::Seen &s : modal.seen()) {
        if (s.text == renumbered)
            return true;
    }
    return false;
}

} // namespace

class TestFuzzSeeds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
    }

    void seedsAreWellFormed_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const QString target : {"fuzz_diagramload", "fuzz_macrodrop", "fuzz_simulation"}) {
            const QDir dir(corpus(target));
            QVERIFY2(!dir.entryList(QDir::Files).isEmpty(), qPrintable(dir.path()));
            for (const QString &name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(target + "/" + name)) << target << dir.filePath(name);
        }
    }

    void seedsAreWellFormed()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const QByteArray bytes = seed(path);
        QVERIFY(bytes.size() > 1);
        ProjectData project;
        QVERIFY(ProjectFile::parse(seedText(target, bytes), &project));
        QVERIFY(!project.components.isEmpty());
    }

    // A merge renumbers only when it went through: the load seeds hold one
    // of each kind that does, and every macro seed does when dropped.
    void mergesReachTheRenumbering()
    {
        QSet<int> merged;
        const QDir load(corpus("fuzz_diagramload"));
        for (const QString &name : load.entryList(QDir::Files)) {
            const QByteArray bytes = seed(load.filePath(name));
            const int merge = (bytes.at(0) >> 1) & 3;
            if (merge != 1 && merge != 2)
                continue;
            const QString text = seedText("fuzz_diagramload", bytes);
            GraphicsView view;
            ModalHelper modal;
            view.load(text, true, QString());
            view.load(text, false, merge == 1 ? "Import" : "MAKRO");
            if (showedRenumbering(modal))
                merged.insert(merge);
        }
        QCOMPARE(merged, (QSet<int>{1, 2}));

        const QDir drop(corpus("fuzz_macrodrop"));
        for (const QString &name : drop.entryList(QDir::Files)) {
            GraphicsView view;
            ModalHelper modal;
            view.load(seedText("fuzz_macrodrop", seed(drop.filePath(name))), false, "MAKRO");
            QVERIFY2(showedRenumbering(modal), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
