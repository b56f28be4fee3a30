/*
 * Drives a card write from the window. Choosing an image shows its head; on_bttnWrite_clicked then
 * runs the whole job in the window's own thread: it locks the card, checks the payload and writes
 * it. Between chunks letEventsThrough lets the cancel and close handlers run, which stop nothing
 * themselves but change m_status, and the loops end when it is no longer Writing. m_cardTouched
 * decides whether those handlers ask first. A run that has opened the card gives its handles back
 * before giveUp or finish returns the status to Idle.
 */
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
#include <sys/stat.h>

namespace {

// Speed and progress are shown when more than this many milliseconds have passed since
// the last display: about four times a second, often enough to follow, too rarely to cost.
constexpr qint64 DisplayAfterMs = 249;

} // namespace

MainWindow::FileStamp MainWindow::stampOf(const struct stat &st)
{
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                     qint64(st.st_mtim.tv_nsec)};
}

bool MainWindow::FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

MainWindow::MainWindow(QWidget *parent) : MainWindow(RawDisk(), QCoreApplication::arguments(), parent) {}

MainWindow::MainWindow(const RawDisk &disk, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_disk(disk)
{
    setupUi(this);
    // The list comes first: reading the head and updateWriteButton both look at its count to
    // decide whether writing is possible.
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
    // The brackets are taken off again when the write needs the path; the device number travels as
    // item data.
    for (const RawDisk::Drive &drive : m_disk.listDrives())
        cboxDevice->addItem(QStringLiteral("[%1]").arg(drive.path), QVariant::fromValue<qulonglong>(drive.device));
    if (cboxDevice->count() > 0)
        cboxDevice->setCurrentIndex(0);
}

void MainWindow::readImageHeader(const QString &path)
{
    // A file of its own: a head may be read while a write reads its image.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const ImageHead head = readImageHead(file);
    file.close();
    // Values are shown before the end is judged, so tags read ahead of an unknown one or a missing
    // "EOH" still reach the labels.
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
        // A head can be read while a write runs; the button must then stay off, or a second run
        // could start inside the first.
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
    // AnyFile also accepts a name that does not exist; on_bttnWrite_clicked reports that later.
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
    // Before the first chunk the card is as it was: stopping costs nothing, so nobody is asked.
    if (!m_cardTouched) {
        // Only the status changes here: the running loop sees it in letEventsThrough, and
        // on_bttnWrite_clicked then releases the card.
        m_status = Status::Cancelled;
        return;
    }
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
    // The write stops, releases the card and then closes the window.
    event->ignore();
    if (!m_cardTouched) {
        m_status = Status::ExitRequested;
        return;
    }
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(nullptr, tr("Exit?"), tr("Exiting now will result in a corrupt disk.\nAre you sure you want to exit?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && m_status == Status::Writing)
        m_status = Status::ExitRequested;
}

void MainWindow::release()
{
    // The volume is unlocked while its handle is still open. The image file can be closed here
    // because the unpacker, whose thread reads it, ends with writeCheckedImage.
    if (m_volume.isValid())
        m_disk.unlockVolume(m_volume);
    m_disk.closeHandle(m_diskHandle);
    if (m_imageFile.isOpen())
        m_imageFile.close();
    m_disk.closeHandle(m_volume);
}

// Ends a run without a closing status text or a box of its own, unlike finish.
void MainWindow::giveUp()
{
    m_cardTouched = false;
    m_status = Status::Idle;
    bttnCancel->setEnabled(false);
    updateWriteButton();
}

void MainWindow::endRun()
{
    m_cardTouched = false;
    // close calls closeEvent at once, which accepts because ExitRequested is no longer Writing.
    if (m_status == Status::ExitRequested)
        close();
    m_status = Status::Idle;
}

void MainWindow::finish(bool succeeded, const QString &statusText)
{
    progressbar->reset();
    // A null text stands for the usual closing line; an empty one would be shown as it is.
    statusbar->showMessage(statusText.isNull() ? tr("FERTIG.") : statusText);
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

    // The entry "[/dev/sdb]" has 10 characters; the 8 from index 1 on are the path "/dev/sdb".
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

    // From here on each way out has to go through giveUp or finish, or the status would stay
    // Writing and the window could not be closed.
    m_status = Status::Writing;
    m_cardTouched = false;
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
    // Opened for writing only once the volume is locked and dismounted; a failure on this way
    // undoes the earlier steps in reverse order.
    m_diskHandle = m_disk.openPhysicalDrive(device, O_WRONLY);
    if (!m_diskHandle.isValid()) {
        m_disk.unlockVolume(m_volume);
        m_disk.closeHandle(m_volume);
        giveUp();
        return;
    }
    m_imageFile.setFileName(path);
    struct stat opened;
    if (!m_imageFile.open(QIODevice::ReadOnly) || ::fstat(m_imageFile.handle(), &opened) != 0) {
        release();
        giveUp();
        return;
    }
    // Taken from the open handle, not from the path, so that the stamp belongs to the very file
    // that is checked and written.
    m_checkedStamp = stampOf(opened);
    // Also sets m_sectorSize, on which the chunk size of both passes and the sector counts below
    // depend.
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
        finish(false);
        return;
    }
    // Noted now, because the check moves the position on; the write starts again from here.
    const qint64 payloadOffset = m_imageFile.pos();
    // A stream shows its damage only at its end: it is unpacked once to nothing before
    // anything reaches the card, so that a damaged image leaves the card as it was.
    progressbar->setRange(0, CheckProgressSteps);
    m_rateTimer.start();
    // With 512-byte sectors a piece is 1024 * 512 = 524288 bytes. writeCheckedImage must use the
    // same size, or its pieces would not match the sums.
    const PayloadCheck check =
        checkPayload(m_imageFile, payloadOffset, qint64(ChunkSectors * m_sectorSize), [&](double share) {
            return letEventsThrough([&](qint64) { progressbar->setValue(int(share * CheckProgressSteps)); });
        });
    if (check.outcome == PayloadCheck::Outcome::Stopped) {
        release();
        finish(false, tr("Abgebrochen. Die SD-Karte wurde nicht beschrieben."));
        return;
    }
    // A refusal of a file that changed while it was checked says so: the file on disk may be sound by now.
    if (check.outcome != PayloadCheck::Outcome::Sound && !imageUnchanged()) {
        refuseChangedFile();
        release();
        finish(false);
        return;
    }
    if (check.outcome == PayloadCheck::Outcome::TooLarge) {
        QMessageBox::critical(nullptr, tr("Datei Fehler"),
                              tr("Das Image ist zu groß: entpackt erreicht es die Grenze von 2 GiB."));
        release();
        finish(false);
        return;
    }
    // A sound payload that unpacks to nothing is refused as well: there would be no chunk to
    // write.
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
        finish(false);
        return;
    }
    // Tells a Damaged run that never reached the card from one that has already overwritten part
    // of it, which needs another message.
    bool written = false;
    const ChunkRun run = writeCheckedImage(check, payloadOffset, sectors, &written);
    if (run == ChunkRun::TooLarge)
        showTooLarge(sectors, available);
    if (run == ChunkRun::Failed || run == ChunkRun::TooLarge) {
        release();
        giveUp();
        return;
    }
    // The check passed this file, so a refusal before the first chunk is reported as a change of
    // the file.
    if (run == ChunkRun::Damaged && !written) {
        refuseChangedFile();
        release();
        finish(false);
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
    // A stopped run comes this way too: what it wrote is flushed and the partitions are read
    // again, but finish shows no success box.
    m_disk.rereadPartitions(m_diskHandle);
    release();
    finish(run == ChunkRun::Complete);
}

ChunkRun MainWindow::writeCheckedImage(const PayloadCheck &check, qint64 payloadOffset, quint64 sectors,
                                       bool *written)
{
    // Unpacked again from the same open file while it is written, a few chunks ahead;
    // each chunk must be the one the check saw. The unpacker is gone before the file is closed.
    ImageUnpacker unpacker(m_imageFile, payloadOffset, qint64(ChunkSectors * m_sectorSize), &check.sums);
    // The check found at least one byte, so nothing to write here means that the second pass was
    // refused.
    if (!unpacker.waitForStart())
        return ChunkRun::Damaged;
    // Tested after the first chunk is unpacked and before any is written, the last moment at which
    // the card is still as it was.
    if (!imageUnchanged())
        return ChunkRun::Damaged;

    progressbar->reset();
    progressbar->setRange(0, progressValue(sectors));
    m_rateTimer.start();
    quint64 lastPosition = 0;
    // A stop requested up to here leaves the card untouched.
    if (m_status != Status::Writing)
        return ChunkRun::Stopped;
    const auto afterChunk = [&](quint64 position, quint64) {
        *written = true;
        return letEventsThrough([&](qint64 elapsed) {
            // elapsed is above DisplayAfterMs and so never 0. For 10240 sectors of 512 bytes in
            // 250 ms: 5242880 * 1000 / 250 / 1024 / 1024 = 20.
            const double speed =
                double(m_sectorSize * (position - lastPosition)) * 1000.0 / double(elapsed) / 1024.0 / 1024.0;
            statusbar->showMessage(tr("%1 MB/s").arg(speed, 0, 'g', 6));
            // position is the first sector of the chunk just written, so the bar trails by one
            // chunk.
            progressbar->setValue(progressValue(position));
            lastPosition = position;
        });
    };
    // Set before the first write, so that a cancel or close handled after that chunk already asks
    // its question.
    m_cardTouched = true;
    // The checked length bounds the write: the unpacker hands out nothing beyond it.
    return writeImageChunks(m_disk, m_diskHandle, unpacker, m_sectorSize, sectors, afterChunk);
}

bool MainWindow::imageUnchanged() const
{
    // The file stays open, so no other file can take its device and inode: a path that
    // still shows them names the open file, whose size and modification time then tell
    // whether it was cut, grown or written to. Another identity there means it was replaced.
    struct stat atPath;
    // A file that is gone or cannot be looked up counts as changed.
    return ::stat(QFile::encodeName(m_imageFile.fileName()).constData(), &atPath) == 0
           && stampOf(atPath) == m_checkedStamp;
}

void MainWindow::refuseChangedFile()
{
    // The text says that the card was not written, so this may be called only before the first
    // chunk.
    QMessageBox::critical(nullptr, tr("Datei Fehler"),
                          tr("Die Datei wurde während der Analyse verändert.\nDie SD-Karte wurde nicht beschrieben."));
}

bool MainWindow::letEventsThrough(const std::function<void(qint64 elapsed)> &display)
{
    // The first pass handles waiting clicks, the second also repaints what display has changed.
    // The status is read last, so a cancel handled in either pass stops the loop with this very
    // call.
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
    // The bar counts in int: beyond 2147483647 sectors, about 1 TiB at 512 bytes each, the value
    // stays at the maximum. Range and position both pass through here and so keep one scale.
    return int(qMin<quint64>(sectors, quint64(std::numeric_limits<int>::max())));
}
