#pragma once

#include "imagewrite.h"
#include "rawdisk.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <functional>

struct stat;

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
    // Shows statusText (by default "FERTIG.") in the status bar.
    void finish(bool succeeded, const QString &statusText = QString());
    void endRun();
    // Between two chunks of the check or of the write: lets pending events through, calls
    // display with the elapsed milliseconds at most every 250 ms, and says whether the
    // write goes on (neither cancelled nor an exit requested).
    bool letEventsThrough(const std::function<void(qint64 elapsed)> &display);
    // The unpacked image from the check's open file onto the card, chunk by chunk;
    // written tells whether any chunk reached the card.
    ChunkRun writeCheckedImage(const PayloadCheck &check, qint64 payloadOffset, quint64 sectors, bool *written);
    // Whether the image file is still the one whose check began, at its path and unchanged.
    bool imageUnchanged() const;
    void refuseChangedFile();
    void showNothingToWrite();
    void showTooLarge(quint64 imageSectors, quint64 available);
    static int progressValue(quint64 sectors);

    RawDisk m_disk;
    // The image of the running write, open from before its check to the end of the write:
    // the check and the write read this one file, whatever happens to its path meanwhile.
    QFile m_imageFile;
    struct FileStamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp &other) const;
    };
    static FileStamp stampOf(const struct stat &st);
    // The image file as it was when its check began.
    FileStamp m_checkedStamp;
    // Set once the first chunk may go to the card; until then a stop costs nothing.
    bool m_cardTouched = false;
    DiskHandle m_volume;
    DiskHandle m_diskHandle;
    quint64 m_sectorSize = 0;
    Status m_status = Status::Idle;
    QElapsedTimer m_rateTimer;
    QString m_lastDirectory;
};
