/*
 * Drives and reads GPIO pins through sysfs files. The constructor exports each pin and fixes its
 * direction from the settings; execute then writes output channels when their input changes and
 * polls the other channels. Channels count from 1, but ports and arrays from 0, so channel k uses
 * index k - 1.
 */
#include "logicmodul_gpio.h"

#include "clock.h"
#include "inisettings.h"
#include "systempaths.h"

#include <QDebug>
#include <QFile>

namespace {

// Entry k - 1 holds the pin of channel k: channel 1 is pin 7, channel 12 is pin 27.
const int pinTable[LogicModul_GPIO::channels] = {7,  8,  9,  10, 11, 17, 18, 22, 23, 24, 25,
                                                 27, 5,  6,  12, 13, 16, 19, 20, 21, 26};

QString pinFile(int channel, const char *file)
{
    return SystemPaths::gpioRoot() + "/gpio" + QString::number(LogicModul_GPIO::pinOf(channel)) + "/" + file;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // A file that cannot be opened is passed over, so the setup goes on with the remaining pins.
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

} // namespace

int LogicModul_GPIO::pinOf(int channel)
{
    return (channel >= 1 && channel <= channels) ? pinTable[channel - 1] : -1;
}

void LogicModul_GPIO::setupPin(int channel, bool output)
{
    // The export comes first, because the kernel creates the pin's directory with its "direction"
    // file only then.
    writeFile(SystemPaths::gpioRoot() + "/export", QByteArray::number(pinOf(channel)));
    writeFile(pinFile(channel, "direction"), output ? "out" : "in");
}

void LogicModul_GPIO::writeValue(int channel, bool value) { writeFile(pinFile(channel, "value"), value ? "1" : "0"); }

std::optional<bool> LogicModul_GPIO::readValue(int channel)
{
    QFile f(pinFile(channel, "value"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray raw = f.readAll();
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    // The kernel ends the value with a newline, hence the trim: "0\n" gives true, "1\n" gives
    // false.
    return QString::fromUtf8(raw).trimmed() != QLatin1String("1");
}

LogicModul_GPIO::LogicModul_GPIO(QString name, int a, int b) : LogicModul(std::move(name), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_GPIO);
    const IniSettings settings(SystemPaths::configFile(QStringLiteral("gpio")));
    for (int k = 1; k <= channels; ++k) {
        addInput(0);
        addOutput(0);
        const QString mode = settings.text("gpio/ch" + QString::number(k), QStringLiteral("in"));
        const bool output = mode == QLatin1String("out");
        qDebug() << "GPIO Direction" << k - 1 << mode << output;
        setupPin(k, output);
        // Matches the initial false in lastOut, so an output pin is first written again when its
        // input turns true.
        writeValue(k, false);
        isOutput[k - 1] = output;
    }
    for (int k = 1; k <= channels; ++k)
        addOption("NAME" + QString::number(k), QString(), 0, "Bezeichnung Port " + QString::number(k));
}

void LogicModul_GPIO::execute()
{
    for (int k = 1; k <= channels; ++k) {
        if (!isOutput[k - 1])
            continue;
        const bool b = input(k - 1)->isTrue();
        if (b != lastOut[k - 1])
            writeValue(k, b);
        lastOut[k - 1] = b;
    }

    const QDateTime now = Clock::currentDateTime();
    // The absolute value keeps the polling going when the clock is set back, instead of waiting
    // until the old time is reached again.
    if (lastPoll.isValid() && qAbs(lastPoll.msecsTo(now)) <= pollMSecs)
        return;
    lastPoll = now;
    for (int k = 1; k <= channels; ++k) {
        if (isOutput[k - 1])
            continue;
        // A pin that cannot be read keeps the output it had.
        if (const std::optional<bool> on = readValue(k))
            output(k - 1)->setValue(*on);
    }
}
