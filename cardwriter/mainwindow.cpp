#include "mainwindow.h"

#include "imagehead.h"
#include "imagewrite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <fcntl.h>
#include <limits>

namespace {

// Speed and progress are shown when more than this many milliseconds have passed since
// the last display: about four times a second, often enough to follow, too rarely to cost.
constexpr qint64 DisplayAfterMs = 249;

} // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(RawDisk(), QCoreApplication::arguments(), parent) {}

MainWindow::MainWindow(const RawDisk &disk, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_disk(disk)
{
    setupUi(this);
    fillDriveList();
    m_status = Status::Idle;
    progressbar->reset();
    statusbar->showMessage(QString());
    if (arguments.size() > 1) {
        // Taken as it stands, also when no such file exists: the write reports that.
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(1)));
        leFile->setText(path);
        readImageHeader(path);
    }
    updateWriteButton();
    m_sectorSize = 0;
    m_lastDirectory = QDir::currentPath();
}

MainWindow::~MainWindow()
{
    m_disk.closeHandle(m_diskHandle);
    m_disk.closeHandle(m_volume);
}

void MainWindow::updateWriteButton()
{
    bttnWrite->setEnabled(!leFile->text().isEmpty() && cboxDevice->count() > 0);
}

void MainWindow::fillDriveList()
{
    cboxDevice->clear();
    for (const RawDisk::Drive &drive : m_disk.listDrives())
        cboxDevice->addItem(QStringLiteral("[%1]").arg(drive.path), QVariant::fromValue<qulonglong>(drive.device));
    if (cboxDevice->count() > 0)
        cboxDevice->setCurrentIndex(0);
}

void MainWindow::readImageHeader(const QString &path)
{
    if (m_imageFile.isOpen())
        m_imageFile.close();
    m_imageFile.setFileName(path);
    if (!m_imageFile.open(QIODevice::ReadOnly))
        return;
    const ImageHead head = readImageHead(m_imageFile);
    m_imageFile.close();
    if (head.name)
        labelImageName->setText(*head.name);
    if (head.version)
        labelVersion->setText(*head.version);
    if (head.copyright)
        labelCopyright->setText(*head.copyright);
    switch (head.end) {
    case ImageHead::End::NotAnImage:
        QMessageBox::critical(nullptr, tr("Datei Fehler"), tr("Falsches Format. Kein Kalvo-Image!"));
        break;
    case ImageHead::End::UnknownTag:
        QMessageBox::critical(nullptr, tr("Datei Fehler"),
                              tr("Unknown Tag: ") + head.tagPiece + QStringLiteral(": ") + head.valuePiece);
        break;
    case ImageHead::End::Complete:
        if (m_status == Status::Idle && cboxDevice->count() > 0)
            bttnWrite->setEnabled(true);
        break;
    case ImageHead::End::NoEnd:
        break;
    }
}

void MainWindow::on_tbBrowse_clicked()
{
    QFileDialog dialog(nullptr, tr("Image auswählen"), m_lastDirectory, tr("Image-Datei (*.zimg *.ZIMG);;*.*"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_lastDirectory = dialog.directory().absolutePath();
    leFile->setText(dialog.selectedFiles().first());
    readImageHeader(leFile->text());
}

void MainWindow::on_bttnCancel_clicked()
{
    if (m_status != Status::Writing)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        nullptr, tr("Abbrechen?"),
        tr("Ein Abbrechen führt dazu, dass die SD-Karte erneut beschrieben werden muss.\nWirklich abbrechen?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The write may have ended while the question was open.
    if (answer == QMessageBox::Yes && m_status == Status::Writing)
        m_status = Status::Cancelled;
}

void MainWindow::on_bttnExit_clicked()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_status != Status::Writing) {
        event->accept();
        return;
    }
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(nullptr, tr("Exit?"), tr("Exiting now will result in a corrupt disk.\nAre you sure you want to exit?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && m_status == Status::Writing)
        m_status = Status::ExitRequested;
    // The write stops after its chunk, releases the card and then closes the window.
    event->ignore();
}

void MainWindow::release()
{
    if (m_volume.isValid())
        m_disk.unlockVolume(m_volume);
    m_disk.closeHandle(m_diskHandle);
    if (m_imageFile.isOpen())
        m_imageFile.close();
    m_disk.closeHandle(m_volume);
}

void MainWindow::giveUp()
{
    m_status = Status::Idle;
    bttnCancel->setEnabled(false);
    updateWriteButton();
}

void MainWindow::endRun()
{
    if (m_status == Status::ExitRequested)
        close();
    m_status = Status::Idle;
}

void MainWindow::finish(bool succeeded)
{
    progressbar->reset();
    statusbar->showMessage(tr("FERTIG."));
    bttnCancel->setEnabled(false);
    updateWriteButton();
    if (succeeded)
        QMessageBox::information(nullptr, tr("Fertig"), tr("Image erfolgreich geschrieben."));
    endRun();
}

void MainWindow::on_bttnWrite_clicked()
{
    const QString path = leFile->text();
    if (path.isEmpty()) {
        QMessageBox::critical(nullptr, tr("Datei Error"), tr("Keine Datei ausgewählt."));
        endRun();
        return;
    }
    const QFileInfo info(path);
    QString fileProblem;
    if (!info.exists() || !info.isFile())
        fileProblem = tr("Die ausgewählte Datei existiert nicht.");
    else if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        fileProblem = tr("Datei kann nicht gelesen werden.");
    else if (info.size() == 0)
        fileProblem = tr("Die ausgewählte Datei enthält keine Daten.");
    if (!fileProblem.isEmpty()) {
        QMessageBox::critical(nullptr, tr("Datei Error"), fileProblem);
        finish(false);
        return;
    }

    const QString entry = cboxDevice->currentText();
    const quint64 device = cboxDevice->currentData().toULongLong();
    // Device numbers, not names: the image must not lie on any file system of the card.
    if (m_disk.holdsFile(device, path)) {
        QMessageBox::critical(nullptr, tr("ERROR"), tr("Das Image darf nicht auf der SD-Karte liegen."));
        return;
    }

    const QString devicePath = entry.mid(1, entry.size() - 2);
    const QString label = m_disk.volumeLabel(devicePath);
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        nullptr, tr("Achtung"),
        tr("Durch diesen Vorgang gehen alle Daten auf der SD-Karte verloren!\n(SD-Karte: %1 \"%2\")\n"
           "Sollen alle Daten überschrieben werden?")
            .arg(entry, label),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    m_status = Status::Writing;
    bttnCancel->setEnabled(true);
    bttnWrite->setEnabled(false);

    m_volume = m_disk.openVolume(device);
    if (!m_volume.isValid()) {
        giveUp();
        return;
    }
    if (!m_disk.lockVolume(m_volume)) {
        m_disk.closeHandle(m_volume);
        giveUp();
        return;
    }
    if (!m_disk.dismountVolume(m_volume)) {
        m_disk.unlockVolume(m_volume);
        m_disk.closeHandle(m_volume);
        giveUp();
        return;
    }
    m_diskHandle = m_disk.openPhysicalDrive(device, O_WRONLY);
    if (!m_diskHandle.isValid()) {
        m_disk.unlockVolume(m_volume);
        m_disk.closeHandle(m_volume);
        giveUp();
        return;
    }
    m_imageFile.setFileName(path);
    if (!m_imageFile.open(QIODevice::ReadOnly)) {
        release();
        giveUp();
        return;
    }
    const quint64 available = m_disk.sectorCount(m_diskHandle, &m_sectorSize);
    if (available == 0 || m_sectorSize == 0) {
        release();
        giveUp();
        return;
    }

    statusbar->showMessage(tr("Analysiere Image File!"));
    if (!skipImageHead(m_imageFile)) {
        QMessageBox::critical(nullptr, tr("Datei Fehler"), tr("Falsches Format. Kein Kalvo-Image!"));
        release();
        giveUp();
        return;
    }
    // The check and the write read the image through handles of their own, by the path
    // read from the field at the start: a head read during the check reuses the file object.
    const qint64 payloadOffset = m_imageFile.pos();
    const qint64 chunkBytes = qint64(ChunkSectors * m_sectorSize);
    // A stream shows its damage only at its end: it is unpacked once to nothing before
    // anything reaches the card, so that a damaged image leaves the card as it was.
    progressbar->setRange(0, CheckProgressSteps);
    m_rateTimer.start();
    const PayloadCheck check = checkPayload(path, payloadOffset, chunkBytes, [&](double share) {
        return letEventsThrough([&](qint64) { progressbar->setValue(int(share * CheckProgressSteps)); });
    });
    if (check.outcome == PayloadCheck::Outcome::Stopped) {
        release();
        finish(false);
        return;
    }
    if (check.outcome == PayloadCheck::Outcome::Damaged || check.unpackedBytes == 0) {
        showNothingToWrite();
        release();
        finish(false);
        return;
    }
    const quint64 sectors = imageSectors(check.unpackedBytes, m_sectorSize);
    if (sectors > available) {
        showTooLarge(sectors, available);
        release();
        giveUp();
        return;
    }
    // Unpacked again while it is written, a few chunks ahead.
    ImageUnpacker unpacker(path, payloadOffset, chunkBytes);
    if (!unpacker.waitForStart()) {
        // The file has changed since the check.
        showNothingToWrite();
        release();
        finish(false);
        return;
    }

    progressbar->reset();
    progressbar->setRange(0, progressValue(sectors));
    m_rateTimer.start();
    quint64 lastPosition = 0;
    quint64 reached = 0;
    ChunkRun run = ChunkRun::Stopped;
    if (m_status == Status::Writing) {
        const auto afterChunk = [&](quint64 position, quint64) {
            return letEventsThrough([&](qint64 elapsed) {
                const double speed = double(m_sectorSize * (position - lastPosition)) * 1000.0 / double(elapsed)
                                     / 1024.0 / 1024.0;
                statusbar->showMessage(tr("%1 MB/s").arg(speed, 0, 'g', 6));
                // A file changed since the check may run longer: it widens the bar.
                progressbar->setMaximum(qMax(progressbar->maximum(), progressValue(position)));
                progressbar->setValue(progressValue(position));
                lastPosition = position;
            });
        };
        run = writeImageChunks(m_disk, m_diskHandle, unpacker, m_sectorSize, available, afterChunk, &reached);
    }
    if (run == ChunkRun::TooLarge)
        showTooLarge(reached, available);
    if (run == ChunkRun::Failed || run == ChunkRun::TooLarge) {
        release();
        giveUp();
        return;
    }
    if (run == ChunkRun::Damaged) {
        QMessageBox::critical(nullptr, tr("Datei Fehler"),
                              tr("Das Image ist beschädigt.\nDie SD-Karte muss erneut beschrieben werden."));
        release();
        finish(false);
        return;
    }
    // Only what has reached the card counts as written.
    if (!m_disk.flush(m_diskHandle)) {
        release();
        giveUp();
        return;
    }
    m_disk.rereadPartitions(m_diskHandle);
    release();
    finish(run == ChunkRun::Complete);
}

bool MainWindow::letEventsThrough(const std::function<void(qint64 elapsed)> &display)
{
    QCoreApplication::processEvents();
    const qint64 elapsed = m_rateTimer.elapsed();
    if (elapsed > DisplayAfterMs) {
        display(elapsed);
        m_rateTimer.restart();
    }
    QCoreApplication::processEvents();
    return m_status == Status::Writing;
}

void MainWindow::showNothingToWrite()
{
    QMessageBox::critical(nullptr, tr("Datei Fehler"), tr("Das Image enthält keine Daten, die sich entpacken lassen."));
}

void MainWindow::showTooLarge(quint64 imageSectors, quint64 available)
{
    QMessageBox::critical(nullptr, tr("SD-Karten Error"),
                          tr("Nicht genug Speicher auf der SD-Karte: \nDateigröße: %1 sectors \n "
                             "Verfügbar auf SD-Karte: %2 sectors \n Sector größe: %3")
                              .arg(imageSectors)
                              .arg(available)
                              .arg(m_sectorSize));
}

int MainWindow::progressValue(quint64 sectors)
{
    return int(qMin<quint64>(sectors, quint64(std::numeric_limits<int>::max())));
}
