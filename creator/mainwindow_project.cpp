// The window's project commands: close, open, import, save, macros, download.
#include "mainwindow.h"

#include "graphicsview.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

void plainBox(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.exec();
}

// The file dialog of open, import and save; an empty text when cancelled.
// The chosen type only filters the listing: the name decides the form.
QString askForProjectFile(QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setNameFilters({QStringLiteral("Kalvo-Vant-Creator Format (*.kvox)"),
                           QStringLiteral("Kalvo-Vant-Logik Format (*.kvo)")});
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("kvox"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// A macro name names one file inside the macro folder and nothing else.
bool isSafeMakroName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

} // namespace

void MainWindow::on_pushButtonClose_clicked()
{
    GraphicsView *view = currentView();
    if (!view)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Projekt schließen"),
                    QStringLiteral("Projekt wirklich schließen?"), QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::Yes) {
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(view));
        delete view;
    }
    updateButtons();
}

void MainWindow::on_pushButtonOpen_clicked()
{
    const QString path = askForProjectFile(QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    // Read before any tab changes: a file that cannot be read leaves the
    // tabs as they were.
    QString text;
    if (!GraphicsView::readProjectFile(path, &text))
        return;
    // An untouched project gives way to the opened one.
    if (GraphicsView *current = currentView()) {
        if (current->items.isEmpty()) {
            ui->tabWidget->removeTab(ui->tabWidget->indexOf(current));
            delete current;
        }
    }
    auto *view = new GraphicsView(ui->tabWidget);
    connect(view, &GraphicsView::simualtionStateChanged, this, &MainWindow::simualtionStateChanged);
    ui->tabWidget->addTab(view, QFileInfo(path).fileName());
    view->projectFileName = path;
    view->load(text, true, QString());
    updateButtons();
}

void MainWindow::on_pushButtonImportProject_clicked()
{
    GraphicsView *view = currentView();
    if (!view)
        return;
    const QString path = askForProjectFile(QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    view->open(path, false, QStringLiteral("Import"));
}

void MainWindow::on_pushButtonSave_clicked()
{
    GraphicsView *view = currentView();
    if (!view)
        return;
    const QString path = askForProjectFile(QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    qDebug() << "Save to" << path;
    view->save(path, true, false);
    // The view takes the new name only when the file was written.
    if (view->projectFileName == path)
        ui->tabWidget->setTabText(ui->tabWidget->indexOf(view), QFileInfo(path).fileName());
    updateButtons();
}

void MainWindow::on_pushButtonSaveAsMakro_clicked()
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("Makro speichern"),
        QStringLiteral("Der selektierte Bereich deiner Schaltung wird als Makro gespeichert.\n\nName des Makros:"),
        QLineEdit::Normal, QStringLiteral("KeinName"), &ok);
    GraphicsView *view = currentView();
    if (ok && view) {
        if (!isSafeMakroName(name)) {
            plainBox(QStringLiteral("Ungültiger Makroname! Der Name darf nicht leer sein und weder \"/\", \"\\\" "
                                    "noch \"..\" enthalten."));
        } else {
            QDir().mkpath(makroDir);
            view->save(makroDir + name + QStringLiteral(".kvom"), true, true);
        }
    }
    // Also after a cancel: the list shows the folder as it is now.
    updateMakros();
}

void MainWindow::on_pushButtonDownload_clicked()
{
    plainBox(QStringLiteral("Diese Funktion ist leider noch nicht implementiert.\r\nDas tut uns leid :(\r\n\r\nDu "
                            "kannst die Datei im Webinterface herunterladen wenn du sie benötigst."));
}
