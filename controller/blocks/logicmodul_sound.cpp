#include "logicmodul_sound.h"

#include "systempaths.h"

#include <QDebug>
#include <QDir>
#include <QProcess>

LogicModul_SOUND::LogicModul_SOUND(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_SOUND);
    addInput(0);
    addOutput(0);
    addOption(QStringLiteral("FILENAME"), QString(), 0, QStringLiteral("Dateiname"));
}

// A player still running from the last run plays on; its object goes with the block.
void LogicModul_SOUND::init()
{
    player = nullptr;
}

QString LogicModul_SOUND::soundPath(const QString &fileName)
{
    const QString folder = QDir::cleanPath(SystemPaths::usbRoot() + QStringLiteral("/sounds"));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    if (!path.startsWith(folder + QLatin1Char('/')))
        return QString();
    return path;
}

void LogicModul_SOUND::execute()
{
    if (player) {
        const QProcess::ProcessState state = player->state();
        outputs[0]->setValue(state == QProcess::Running);
        // A player that is still starting has not ended.
        if (state == QProcess::NotRunning) {
            player->kill();
            delete player;
            player = nullptr;
        }
    }

    const bool in = inputs[0]->isTrue();
    if (in && !lastIn1 && !player) {
        const QString path = soundPath(option(QStringLiteral("FILENAME")));
        if (path.isEmpty()) {
            qDebug() << "Sound not played: the file name leads out of the sound folder";
        } else {
            player = new QProcess(this);
            // Started directly, without a shell: the name reaches the player as one argument.
            player->start(SystemPaths::soundPlayer(), {path}, QIODevice::ReadWrite);
        }
    }
    lastIn1 = in;
}
