#pragma once

#include "rawdisk.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <functional>

// The card writer's window: image path and head, drive list, and the write of the
// image to the chosen card, which runs in the GUI thread and lets events through
// between chunks so that the user can cancel or close.
class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT
public:
    enum class Status { Idle, Writing, ExitRequested, Cancelled };

    // The real system's disks and the program's own command line.
    explicit MainWindow(QWidget *parent = nullptr);
    MainWindow(const RawDisk &disk, const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    void updateWriteButton();
    void readImageHeader(const QString &path);
    void fillDriveList();
    Status status() const { return m_status; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_tbBrowse_clicked();
    void on_bttnCancel_clicked();
    void on_bttnWrite_clicked();
    void on_bttnExit_clicked();

private:
    void release();
    void giveUp();
    void finish(bool succeeded);
    void endRun();
    // Between two chunks of the check or of the write: lets pending events through, calls
    // display with the elapsed milliseconds at most every 250 ms, and says whether the
    // write goes on (neither cancelled nor an exit requested).
    bool letEventsThrough(const std::function<void(qint64 elapsed)> &display);
    void showNothingToWrite();
    void showTooLarge(quint64 imageSectors, quint64 available);
    static int progressValue(quint64 sectors);

    RawDisk m_disk;
    QFile m_imageFile;
    DiskHandle m_volume;
    DiskHandle m_diskHandle;
    quint64 m_sectorSize = 0;
    Status m_status = Status::Idle;
    QElapsedTimer m_rateTimer;
    QString m_lastDirectory;
};
