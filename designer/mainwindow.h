#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

class Item;
class Module;
class Page;
class QResizeEvent;
class QShowEvent;

namespace Ui {
class MainWindow;
}

// One designer project: its page size, controller connection and name, the
// controller's modules and the pages, one per tab.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // openMode false: a new project (options dialog, then the first page);
    // true: an empty window that open() fills.
    explicit MainWindow(bool openMode, QWidget *parent = nullptr);
    ~MainWindow() override;

    void showIfConfirmed();

    // Asks for a package and opens it; false when none could be opened.
    bool openProject();
    bool open(const QString &path);
    // Asks for a file name and saves the project there.
    void saveProject();
    // Writes the project package to path. A temporary save (the upload's and
    // the phone transfer's copy) keeps the project name. True when the
    // package was written completely.
    bool save(const QString &path, bool temporary);

    // The project document as it goes into the package; files receives the
    // used pictures, relative to the program folder.
    QString projectDocument(QStringList *files) const;

    // The page of the current tab, null when there is none.
    Page *currentPage() const;

    // The project name from a package path: the file name up to its first ".".
    static QString projectNameFromPath(const QString &path);

    int pagex;
    int pagey;
    QList<Page *> pages;
    QList<Module *> modules; // owned: deleted with the window
    bool ready;
    bool showWindow;
    double zoom;
    QString host;
    int port;
    QString username;
    QString password;
    QString projectName;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void on_menuPageAdd_triggered();
    void on_menuPageOptions_triggered();
    void selectedChanged(Item *itm);
    void on_pushButtonAddPicture_clicked();
    void on_pushButtonAddStatePicture_clicked();
    void on_pushButtonAddStateButton_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_actionSave_triggered();
    void on_pushButtonPaste_clicked();
    void on_pushButtonCopy_clicked();
    void on_pushButtonDelete_clicked();
    void on_pushButtonCut_clicked();
    void on_actionSetPageName_triggered();
    void on_actionPageDelete_triggered();
    void on_actionPageCopyPaste_triggered();
    void on_actionClose_triggered();
    void on_pushButtonOrderLeft_clicked();
    void on_pushButtonOrderRight_clicked();
    void on_pushButtonZoomIn_clicked();
    void on_pushButtonZoomOut_clicked();
    void on_pushButtonZoomReset_clicked();
    void on_pushButtonSelectedItemsToGrid_clicked();
    void on_actionShowGrid_toggled(bool on);
    void on_pushButtonAddButton_clicked();
    void on_pushButtonAddText_clicked();
    void on_pushButtonAddStateText_clicked();
    void on_pushButtonAddADCText_clicked();
    void on_pushButtonAddPageChange_clicked();
    void on_actionSelectBackgroundImage_triggered();
    void on_actionBGImgDel_triggered();
    void on_actionUploadToMCU_triggered();
    void on_actionAn_Control_bertragen_triggered();

private:
    void refit();
    void addItem(int kind);
    void align(int mode);
    void applyZoom(double newZoom, double factor);

    Ui::MainWindow *ui;
};

// Shows text in the toolkit's error-message dialog: not modal, no parent,
// open until the user closes it.
void showDesignerError(const QString &text);
