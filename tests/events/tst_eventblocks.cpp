/*
 * Drives the sound, call and mail event blocks through BlockHost and checks their declared layout,
 * their outputs and the player process. init gives each data row a fresh temporary folder holding
 * usb/sounds and points SystemPaths at it; cleanup undoes that before the folder is deleted. Most
 * sound tests swap in a shell script that logs its arguments to runs.txt, and playerRuns reads
 * them back, so launches are checked from outside the block. The filter tests pass events straight
 * to onEvent and use host.step to see how long the output pulse lasts.
 */
#include "blockfactory.h"
#include "blockhost.h"
#include "debugcapture.h"
#include "logicmodul_fritz.h"
#include "logicmodul_imap.h"
#include "logicmodul_sound.h"
#include "systempaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A mono 8-bit WAV of the given length in ms, all silence.
QByteArray silentWav(int ms)
{
    // One byte per sample, so samples is also the data size in bytes: 200 ms gives 8000 * 200 /
    // 1000 = 1600. The product is computed in 32 bits, which limits ms to about 536 seconds.
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(ms) / 1000;
    QByteArray wav;
    // Both helpers append the low byte first, as RIFF needs: 1600 (0x640) becomes 40 06 00 00.
    auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    wav += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes "WAVE", 8 + 16 for the format chunk, 8
    // for the data chunk header, then the samples. 1600 samples give 1636.
    u32(36 + samples);
    wav += "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, one channel, sample rate, byte rate, frame size, bits per
    // sample. A frame is a single byte, so the byte rate equals the sample rate.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    wav += "data";
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not 0.
    wav += QByteArray(int(samples), char(0x80));
    return wav;
}

// Takes raw bytes so that rows can also encode a zero byte inside the text.
QString base64(const QByteArray &utf8)
{
    return QString::fromLatin1(utf8.toBase64());
}

} // namespace

// Qt Test runs the private slots in declared order and takes the rows for a slot from the _data
// slot of the same name. init and cleanup run around each row, so no script or runs.txt is carried
// over.
class TestEventBlocks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void soundPlaysWhileRunning();
    void soundPathStaysInFolder_data();
    void soundPathStaysInFolder();
    void soundPlayerThatCannotStart();
    void soundWithAplay();
    void fritzFilters_data();
    void fritzFilters();
    void imapFilters_data();
    void imapFilters();
    void oneStepPulse();

private:
    // A player that records its arguments, one run per line, then plays for a while.
    QString recordingPlayer(int playMs);
    QStringList playerRuns() const;
    // Replaced by init; the reset in cleanup deletes the folder and its content. Blocks are locals
    // of the test slots, so they are gone before that happens.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestEventBlocks::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("usb/sounds")));
    SystemPaths::setUsbRoot(dir->filePath(QStringLiteral("usb")));
}

void TestEventBlocks::cleanup()
{
    // Also drops a player set by a sound test; soundWithAplay relies on finding the default again.
    SystemPaths::restoreDefaults();
    dir.reset();
}

// Writes the script and returns its path, or an empty string if the file can't be opened. The run
// is logged before the sleep, so it can be seen while the play still goes on. playMs 400 becomes
// "sleep 0.4".
QString TestEventBlocks::recordingPlayer(int playMs)
{
    const QString path = dir->filePath(QStringLiteral("player.sh"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // Each line is the argument count, a bar and the first argument. dirname "$0" puts runs.txt
    // beside the script whatever the working directory is, and >> keeps the earlier runs.
    script.write("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$(dirname \"$0\")/runs.txt\"\nsleep "
                 + QByteArray::number(playMs / 1000.0) + "\n");
    // Must be closed before the block starts it: this flushes the text, and Linux refuses to
    // execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Returns one entry per launch, oldest first. A missing runs.txt is a normal result and means that
// the player never ran.
QStringList TestEventBlocks::playerRuns() const
{
    QFile runs(dir->filePath(QStringLiteral("runs.txt")));
    if (!runs.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(runs.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each option is spelled KEY=default|kind|label, the form that layout builds from the descriptors.
// An empty default leaves nothing between = and |.
void TestEventBlocks::layout_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("SOUND") << "SOUND" << 1 << 1 << QStringList{"FILENAME=|0|Dateiname"};
    QTest::newRow("FRITZ") << "FRITZ" << 0 << 1
                           << QStringList{"MSN=0|0|MSN", "NUMBER=0|0|Nummern (mit Komma getrennt)",
                                          "TYPE=0|1|CallType ( 0 = All, 1 = Nummer, 2 = Nicht Nummer )"};
    QTest::newRow("IMAP") << "IMAP" << 0 << 1
                          << QStringList{QString::fromUtf8("TO=|0|Empfänger enthält"),
                                         QString::fromUtf8("FROM=|0|Absender enthält"),
                                         QString::fromUtf8("SUBJECT=|0|Betreff enthält"),
                                         QString::fromUtf8("TEXT=|0|Text enthält")};
}

void TestEventBlocks::layout()
{
    QFETCH(QString, type);
    std::unique_ptr<LogicModul> block(createLogicModul(type, type + "1", 0, 0));
    QVERIFY(block);
    QCOMPARE(block->typeName(), type);
    // QTEST looks up the expected value by column name, so these columns need no QFETCH.
    QTEST(block->inputCount, "inputs");
    QTEST(block->outputCount, "outputs");
    for (int i = 0; i < block->inputCount; ++i)
        QCOMPARE(block->input(i)->type(), 0);
    QCOMPARE(block->output(0)->type(), 0);
    QStringList options;
    // Flattening the descriptors into strings lets one comparison cover their number, order, keys,
    // defaults, kinds and labels.
    for (const OptionDescriptor *d : qAsConst(block->descriptors))
        options << d->key + "=" + d->defaultValue + "|" + QString::number(d->kind) + "|" + d->label;
    QTEST(options, "options");
}

void TestEventBlocks::soundPlaysWhileRunning()
{
    // 400 ms leaves time to see the output on and, further down, to raise the input again during
    // the play.
    SystemPaths::setSoundPlayer(recordingPlayer(400));
    LogicModul_SOUND sound(QStringLiteral("SOUND1"), 0, 0);
    sound.setOption(QStringLiteral("FILENAME"), QStringLiteral("bell.wav"));
    BlockHost host({&sound});
    host.start();
    sound.inputs[0]->setValue(true);
    host.step();
    QVERIFY(sound.player);
    // qWaitFor handles Qt events between tries, which QProcess needs to report start and end, and
    // the step inside lets the block act on them. 5000 is the upper limit, not a fixed delay.
    QVERIFY(QTest::qWaitFor([&] { host.step(); return sound.outputs[0]->isTrue(); }, 5000));
    // Held input: the play ends and is not started again.
    QVERIFY(QTest::qWaitFor([&] { host.step(); return !sound.outputs[0]->isTrue(); }, 5000));
    QVERIFY(!sound.player);
    // Five more steps with the input still on must add no line. The leading 1 shows that the
    // player got a single argument, the full path.
    host.run(5);
    QCOMPARE(playerRuns(), QStringList{"1|" + dir->filePath(QStringLiteral("usb/sounds/bell.wav"))});

    // A new rising edge plays again; one while it plays is ignored.
    sound.inputs[0]->setValue(false);
    // This step must see the input off, otherwise the next true is no rising edge.
    host.step();
    sound.inputs[0]->setValue(true);
    host.step();
    QVERIFY(QTest::qWaitFor([&] { host.step(); return sound.outputs[0]->isTrue(); }, 5000));
    sound.inputs[0]->setValue(false);
    host.step();
    sound.inputs[0]->setValue(true);
    host.step();
    QVERIFY(QTest::qWaitFor([&] { host.step(); return !sound.outputs[0]->isTrue(); }, 5000));
    // Three rising edges in all, but the third came during the second play, so two lines are
    // logged.
    QCOMPARE(playerRuns().size(), 2);
}

void TestEventBlocks::soundPathStaysInFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("path"); // relative to the sound folder; empty: refused
    QTest::newRow("plain") << "bell.wav" << "bell.wav";
    QTest::newRow("subfolder") << "door/bell.wav" << "door/bell.wav";
    QTest::newRow("blank and quote") << "my bell's.wav" << "my bell's.wav";
    QTest::newRow("parent") << "../secret.wav" << "";
    // Goes into door, back out, then up past sounds and usb, so it ends two levels above the sound
    // folder.
    QTest::newRow("deeper parent") << "door/../../../etc/passwd" << "";
    // This row and the next one resolve to the sound folder itself, which is not a file to play.
    QTest::newRow("folder itself") << "" << "";
    QTest::newRow("dot") << "." << "";
    // Resolves to usb/sounds2/x.wav, whose text begins with usb/sounds. A prefix comparison
    // without the closing slash would accept it.
    QTest::newRow("folder name trick") << "../sounds2/x.wav" << "";
}

void TestEventBlocks::soundPathStaysInFolder()
{
    QFETCH(QString, fileName);
    QFETCH(QString, path);
    const QString expected = path.isEmpty() ? QString() : dir->filePath("usb/sounds/" + path);
    QCOMPARE(LogicModul_SOUND::soundPath(fileName), expected);

    // Accepted names end here; the part below is about refusals.
    if (!path.isEmpty())
        return;
    // A refused name starts nothing, at every rising edge anew.
    SystemPaths::setSoundPlayer(recordingPlayer(0));
    // Set up before the block runs so that its messages are captured.
    DebugCapture log;
    LogicModul_SOUND sound(QStringLiteral("SOUND1"), 0, 0);
    sound.setOption(QStringLiteral("FILENAME"), fileName);
    BlockHost host({&sound});
    host.start();
    for (int i = 0; i < 2; ++i) {
        sound.inputs[0]->setValue(true);
        host.step();
        QVERIFY(!sound.player);
        QVERIFY(!sound.outputs[0]->isTrue());
        sound.inputs[0]->setValue(false);
        host.step();
    }
    // Four steps but two messages: one for each rising edge, none for the steps with the input
    // off.
    QCOMPARE(log.messages().filter(QStringLiteral("Sound not played")).size(), 2);
    // The block starts a player only as `player`, which stayed empty.
    QVERIFY(playerRuns().isEmpty());
}

// The folder is fresh and nothing creates this file, so the start must fail. The block still holds
// a player object right after the edge and has to drop it later, or the next edge could not try
// again.
void TestEventBlocks::soundPlayerThatCannotStart()
{
    SystemPaths::setSoundPlayer(dir->filePath(QStringLiteral("no-such-player")));
    LogicModul_SOUND sound(QStringLiteral("SOUND1"), 0, 0);
    sound.setOption(QStringLiteral("FILENAME"), QStringLiteral("bell.wav"));
    BlockHost host({&sound});
    host.start();
    for (int i = 0; i < 2; ++i) {
        sound.inputs[0]->setValue(true);
        host.step();
        QVERIFY(sound.player); // each rising edge tries again
        // The failure shows up through the event loop, so the block needs further steps before it
        // clears player.
        QVERIFY(QTest::qWaitFor([&] { host.step(); return !sound.player; }, 5000));
        QVERIFY(!sound.outputs[0]->isTrue());
        sound.inputs[0]->setValue(false);
        host.step();
    }
}

void TestEventBlocks::soundWithAplay()
{
    // Debian's aplay playing into ALSA's null device, chosen by an
    // .asoundrc in the player's home folder.
    QFile rc(dir->filePath(QStringLiteral(".asoundrc")));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    // The exclamation mark replaces ALSA's default device instead of merging with it; the null
    // type discards the sound, so no sound card is needed.
    rc.write("pcm.!default { type null }\n");
    rc.close();
    QFile wav(dir->filePath(QStringLiteral("usb/sounds/bell.wav")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(silentWav(200));
    wav.close();
    const QByteArray home = qgetenv("HOME");
    // Has to happen before the step that starts the player, since the child process inherits the
    // environment at its start. The scope guard puts the old value back even when a QVERIFY
    // returns early.
    qputenv("HOME", dir->path().toLocal8Bit());
    auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });

    // No player is set in this test, so it runs the default and needs aplay to be installed.
    QCOMPARE(SystemPaths::soundPlayer(), QStringLiteral("aplay"));
    LogicModul_SOUND sound(QStringLiteral("SOUND1"), 0, 0);
    sound.setOption(QStringLiteral("FILENAME"), QStringLiteral("bell.wav"));
    BlockHost host({&sound});
    host.start();
    sound.inputs[0]->setValue(true);
    host.step();
    QVERIFY(sound.player);
    // The pointer is kept because the block clears sound.player in a later step. Exit status,
    // error output and arguments are therefore read before the next host.step.
    QProcess *player = sound.player;
    QVERIFY(player->waitForFinished(10000));
    QCOMPARE(player->exitStatus(), QProcess::NormalExit);
    // On failure the test prints what aplay wrote to its error output.
    QVERIFY2(player->exitCode() == 0, player->readAllStandardError().constData());
    QCOMPARE(player->arguments(), QStringList{dir->filePath(QStringLiteral("usb/sounds/bell.wav"))});
    host.step();
    QVERIFY(!sound.player);
    QVERIFY(!sound.outputs[0]->isTrue());
}

void TestEventBlocks::fritzFilters_data()
{
    QTest::addColumn<QString>("msn");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("callType");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("pulse");

    // data: time;event;id;caller;called
    QTest::newRow("defaults, called 0") << "0" << "0" << "0" << "FRITZ" << "t;RING;0;0301234;0" << true;
    // The default 0 is compared like any other number and is no wildcard: 555 is refused here,
    // while the empty MSN in the next row lets it through.
    QTest::newRow("defaults, called other") << "0" << "0" << "0" << "FRITZ" << "t;RING;0;0301234;555" << false;
    QTest::newRow("empty MSN takes all") << "" << "0" << "0" << "FRITZ" << "t;RING;0;0301234;555" << true;
    // Fields after the fifth are ignored.
    QTest::newRow("MSN matches") << "555" << "0" << "0" << "FRITZ" << "t;RING;0;0301234;555;x;y" << true;
    // Type 1 wants the caller to equal one entry of the comma-separated list.
    QTest::newRow("listed first") << "" << "111,222" << "1" << "FRITZ" << "t;RING;0;111;9" << true;
    QTest::newRow("listed second") << "" << "111,222" << "1" << "FRITZ" << "t;RING;0;222;9" << true;
    // Whole entries are compared: 22 is contained in 222 but is not listed.
    QTest::newRow("part of a number") << "" << "111,222" << "1" << "FRITZ" << "t;RING;0;22;9" << false;
    // The list is split at the comma without trimming, so the second entry is " 222" and differs
    // from 222.
    QTest::newRow("blank stays in entry") << "" << "111, 222" << "1" << "FRITZ" << "t;RING;0;222;9" << false;
    // Type 2 reverses the test: callers on the list are refused and others pulse.
    QTest::newRow("not listed pulses") << "" << "111" << "2" << "FRITZ" << "t;RING;0;333;9" << true;
    QTest::newRow("listed does not") << "" << "111" << "2" << "FRITZ" << "t;RING;0;111;9" << false;
    QTest::newRow("empty caller not listed") << "" << "111" << "2" << "FRITZ" << "t;RING;0;;9" << true;
    // "111," splits into 111 and an empty entry, so an empty caller counts as listed.
    QTest::newRow("empty caller listed") << "" << "111," << "2" << "FRITZ" << "t;RING;0;;9" << false;
    // 333 is not on the list and still pulses, so a type that is no number does not act like 1.
    QTest::newRow("type not a number") << "" << "111" << "x" << "FRITZ" << "t;RING;0;333;9" << true;
    // The listed 111 would pulse under types 0 and 1, so an unknown type does not fall back to
    // either.
    QTest::newRow("unknown type") << "" << "111" << "3" << "FRITZ" << "t;RING;0;111;9" << false;
    // From here on the filters let any call through, so the refusal comes from the event word, the
    // event type or the number of fields.
    QTest::newRow("other word") << "" << "0" << "0" << "FRITZ" << "t;CALL;0;1;0" << false;
    QTest::newRow("lower-case ring") << "" << "0" << "0" << "FRITZ" << "t;ring;0;1;0" << false;
    QTest::newRow("other event") << "" << "0" << "0" << "IMAP" << "t;RING;0;1;0" << false;
    QTest::newRow("too few fields") << "" << "0" << "0" << "FRITZ" << "t;RING;0;1" << false;
    QTest::newRow("nothing") << "" << "0" << "0" << "FRITZ" << "" << false;
}

void TestEventBlocks::fritzFilters()
{
    QFETCH(QString, msn);
    QFETCH(QString, number);
    QFETCH(QString, callType);
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(bool, pulse);

    LogicModul_FRITZ fritz(QStringLiteral("FRITZ1"), 0, 0);
    fritz.setOption(QStringLiteral("MSN"), msn);
    fritz.setOption(QStringLiteral("NUMBER"), number);
    fritz.setOption(QStringLiteral("TYPE"), callType);
    BlockHost host({&fritz});
    host.start();
    host.step();
    // The event arrives between two steps. The pulse must be there after the next step and gone
    // after the one that follows.
    fritz.onEvent(type, data);
    host.step();
    QCOMPARE(fritz.outputs[0]->isTrue(), pulse);
    host.step();
    QVERIFY(!fritz.outputs[0]->isTrue());
}

void TestEventBlocks::imapFilters_data()
{
    QTest::addColumn<QStringList>("filters"); // TO, FROM, SUBJECT, TEXT
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("pulse");

    // Fields are recipient, sender, subject and text. The last two are base64, whose alphabet has
    // no semicolon, so their content can't be mistaken for a field separator.
    const QString mail = "haus@example.org;alarm@example.org;" + base64(QByteArray("Feueralarm im Keller"))
        + ";" + base64(QString::fromUtf8("Rauchmelder ausgelöst").toUtf8());
    QTest::newRow("no filter") << QStringList{"", "", "", ""} << "IMAP" << mail << true;
    // Each filter is a substring test and all four must hold together; "alarm" is found inside
    // "Feueralarm".
    QTest::newRow("all match") << QStringList{"haus@", "alarm@", "alarm", QString::fromUtf8("ausgelöst")} << "IMAP"
                               << mail << true;
    QTest::newRow("recipient differs") << QStringList{"garten@", "", "", ""} << "IMAP" << mail << false;
    QTest::newRow("sender differs") << QStringList{"", "post@", "", ""} << "IMAP" << mail << false;
    QTest::newRow("subject lacks the text") << QStringList{"", "", "Keller!", ""} << "IMAP" << mail << false;
    QTest::newRow("subject case-sensitive") << QStringList{"", "", "feueralarm", ""} << "IMAP" << mail << false;
    // The decoded text ends at the zero byte, so "Alarm" behind it is not found while "Test" is.
    // The length 10 is given explicitly because QByteArray would otherwise stop at the zero
    // itself.
    QTest::newRow("text after zero byte") << QStringList{"", "", "", "Alarm"} << "IMAP"
                                          << "a;b;;" + base64(QByteArray("Test\0Alarm", 10)) << false;
    QTest::newRow("text before zero byte") << QStringList{"", "", "", "Test"} << "IMAP"
                                           << "a;b;;" + base64(QByteArray("Test\0Alarm", 10)) << true;
    // No filter is set in the last two rows, so only the event type or the field count, three
    // instead of four, can refuse them.
    QTest::newRow("other event") << QStringList{"", "", "", ""} << "FRITZ" << mail << false;
    QTest::newRow("too few fields") << QStringList{"", "", "", ""} << "IMAP" << "a;b;c" << false;
}

void TestEventBlocks::imapFilters()
{
    QFETCH(QStringList, filters);
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(bool, pulse);

    LogicModul_IMAP imap(QStringLiteral("IMAP1"), 0, 0);
    const QStringList keys{"TO", "FROM", "SUBJECT", "TEXT"};
    for (int i = 0; i < keys.size(); ++i)
        imap.setOption(keys.at(i), filters.at(i));
    BlockHost host({&imap});
    host.start();
    // The output is already on when onEvent returns. The first step keeps it and the second clears
    // it, so the pulse covers one whole step.
    imap.onEvent(type, data);
    QCOMPARE(imap.outputs[0]->isTrue(), pulse);
    host.step();
    QCOMPARE(imap.outputs[0]->isTrue(), pulse);
    host.step();
    QVERIFY(!imap.outputs[0]->isTrue());
}

void TestEventBlocks::oneStepPulse()
{
    LogicModul_FRITZ fritz(QStringLiteral("FRITZ1"), 0, 0);
    // An empty MSN accepts the called number 2 used below; the default 0 would refuse it.
    fritz.setOption(QStringLiteral("MSN"), QString());
    LogicModul_IMAP imap(QStringLiteral("IMAP1"), 0, 0);
    BlockHost host({&fritz, &imap});
    host.start();
    // Two matching events one step apart give one pulse, not two.
    fritz.onEvent(QStringLiteral("FRITZ"), QStringLiteral("t;RING;0;1;2"));
    imap.onEvent(QStringLiteral("IMAP"), QStringLiteral("a;b;c;d"));
    host.step();
    QVERIFY(fritz.outputs[0]->isTrue());
    QVERIFY(imap.outputs[0]->isTrue());
    // Arrives while the output is still on from the first event; the next step has to switch it
    // off all the same.
    fritz.onEvent(QStringLiteral("FRITZ"), QStringLiteral("t;RING;0;1;2"));
    imap.onEvent(QStringLiteral("IMAP"), QStringLiteral("a;b;c;d"));
    host.step();
    QVERIFY(!fritz.outputs[0]->isTrue());
    QVERIFY(!imap.outputs[0]->isTrue());
    // One more step shows that the second event was dropped and not just delayed.
    host.step();
    QVERIFY(!fritz.outputs[0]->isTrue());
    QVERIFY(!imap.outputs[0]->isTrue());
    // The filters are read at init: a changed option waits for the next run.
    imap.setOption(QStringLiteral("TO"), QStringLiteral("zz"));
    imap.onEvent(QStringLiteral("IMAP"), QStringLiteral("a;b;c;d"));
    QVERIFY(imap.outputs[0]->isTrue());
    // Lets the pulse run out, so that an output found on after the restart could only come from
    // the new event.
    host.run(2);
    // Starting again takes over the changed option: the recipient "a" does not contain "zz", so
    // the event is refused.
    host.start();
    imap.onEvent(QStringLiteral("IMAP"), QStringLiteral("a;b;c;d"));
    QVERIFY(!imap.outputs[0]->isTrue());
}

// A core application is enough: the tests need an event loop for QProcess but no display.
QTEST_GUILESS_MAIN(TestEventBlocks)
#include "tst_eventblocks.moc"
