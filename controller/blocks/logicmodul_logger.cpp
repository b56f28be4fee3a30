/*
 * Each execute compares the eight inputs with the values of the step before and, when one differs
 * and the quiet time is over, appends a row with all eight values to the current day's file.
 * closeFiles sets the moment from which the quiet time is measured. The file is opened only when a
 * row is due and then stays open until the day changes, the file vanishes or closeFiles is called.
 * writeRow takes its numbers from lastValues, so execute has to refresh them first.
 */
#include "logicmodul_logger.h"

#include "clock.h"
#include "systempaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The id becomes a folder and a file name: a slash would add path levels and ".." could climb out
// of the folder.
bool safeId(const QString &id)
{
    return !id.contains(QLatin1Char('/')) && !id.contains(QLatin1String(".."));
}

} // namespace

LogicModul_LOGGER::LogicModul_LOGGER(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_LOGGER);
    for (int k = 0; k < channels; ++k)
        addInput(1);
    for (int k = 1; k <= channels; ++k)
        addOption("NAME" + QString::number(k), QString(), 0, "Channel " + QString::number(k) + " Bezeichnung");
}

LogicModul_LOGGER::~LogicModul_LOGGER()
{
    file.close();
}

QString LogicModul_LOGGER::loggerRoot() { return SystemPaths::usbRoot() + "/logger"; }

QString LogicModul_LOGGER::folderFor(const QDateTime &day) const
{
    if (!safeId(name()))
        return QString();
    return loggerRoot() + "/" + name() + "/" + day.toString(QStringLiteral("yyyy")) + "/" +
           day.toString(QStringLiteral("MM"));
}

QString LogicModul_LOGGER::filePathFor(const QDateTime &day) const
{
    const QString folder = folderFor(day);
    if (folder.isEmpty())
        return QString();
    return folder + "/" + name() + "_" + day.toString(QStringLiteral("yyyy_MM_dd")) + ".csv";
}

void LogicModul_LOGGER::closeFiles()
{
    closedAt = Clock::currentDateTime();
    if (file.isOpen())
        file.close();
}

void LogicModul_LOGGER::execute()
{
    bool changed = false;
    for (int k = 0; k < channels; ++k) {
        const double v = input(k)->value();
        if (!(v == lastValues[k])) // NaN on either side counts as a change
            changed = true;
        // Stored even if no row follows, so a change during the quiet time is not written later on
        // its own account.
        lastValues[k] = v;
    }

    if (file.isOpen() && !QFileInfo::exists(file.fileName()))
        file.close(); // the stick was removed

    if (!changed)
        return;

    const QDateTime now = Clock::currentDateTime();
    // Without a closeFiles call the distance is 0 and the next test blocks the row. At 10000 ms it
    // still blocks, at 10001 ms it lets the row through; a clock set back by more than that does
    // too.
    const qint64 d = closedAt.isValid() ? closedAt.msecsTo(now) : 0;
    if (qAbs(d) <= quietMSecs)
        return;

    if (!(file.isOpen() && fileDate.date() == now.date())) {
        if (file.isOpen())
            file.close(); // a new day
        openFile(now);
    }
    if (file.isOpen())
        writeRow(now);
}

void LogicModul_LOGGER::openFile(const QDateTime &now)
{
    fileDate = now;
    // mkpath below would otherwise create the logger folder itself when the stick is absent. The
    // file stays closed, and the next change tries again.
    if (!QFileInfo::exists(loggerRoot()))
        return;
    const QString path = filePathFor(fileDate);
    if (path.isEmpty())
        return;
    QDir().mkpath(folderFor(fileDate));
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray header = "Datum";
    for (int k = 1; k <= channels; ++k)
        header += ";" + option("NAME" + QString::number(k)).toLatin1();
    header += "\n";
    file.write(header);
}

void LogicModul_LOGGER::writeRow(const QDateTime &now)
{
    QString row = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    for (int k = 0; k < channels; ++k)
        row += QString::asprintf(";%f", lastValues[k]);
    row += QLatin1Char('\n');
    file.write(row.toLatin1());
    // Hands the row to the operating system at once instead of leaving it in QFile's buffer.
    file.flush();
}
