#pragma once

#include "logicmodul.h"

#include <QDateTime>
#include <QFile>

// Writes its eight analog inputs as rows of a daily CSV file under the USB
// stick's "logger" folder, but only once the host has called closeFiles and
// more than ten seconds have passed since.
class LogicModul_LOGGER : public LogicModul
{
    Q_OBJECT
public:
    static constexpr int channels = 8;
    static constexpr qint64 quietMSecs = 10000;

    LogicModul_LOGGER(QString name, int a, int b);
    ~LogicModul_LOGGER() override;

    void execute() override;
    void closeFiles() override;

    // The folder and file of the given day; empty for an id that could leave
    // the logger folder.
    QString folderFor(const QDateTime &day) const;
    QString filePathFor(const QDateTime &day) const;
    bool isFileOpen() const { return file.isOpen(); }

private:
    static QString loggerRoot();
    void openFile(const QDateTime &now);
    void writeRow(const QDateTime &now);

    double lastValues[channels] = {};
    QFile file;
    QDateTime fileDate;
    QDateTime closedAt;
};
