#pragma once

#include <QMainWindow>
#include <QTreeWidgetItem>

class GraphicsView;
namespace Ui {
class MainWindow;
}

// The editor's one window: toolbar, block palette and one tab per project.
// Every command works on the view of the current tab.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    GraphicsView *currentView() const;
    void updateButtons();

    // Palette: one entry under `parent` showing `text`, its key as tooltip.
    void addTreeItem(QTreeWidgetItem *parent, const QString &key, const QString &text);
    // Rebuilds the entries under "Makro" from the macro folder.
    void updateMakros();

    Ui::MainWindow *ui;

    QTreeWidgetItem itemGatter;
    QTreeWidgetItem itemZeitgeber;
    QTreeWidgetItem itemHardware;
    QTreeWidgetItem itemAnalog;
    QTreeWidgetItem itemSpeicher;
    QTreeWidgetItem itemNetzwerk;
    QTreeWidgetItem itemSonstiges;
    QTreeWidgetItem itemLogger;
    QTreeWidgetItem itemMakro;

    // The saved macros' folder, appDir + "makro/"; tests point it elsewhere.
    QString makroDir;

public slots:
    void simualtionStateChanged();

private slots:
    void on_pushButtonNew_clicked();
    void on_pushButtonOpen_clicked();
    void on_pushButtonSave_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtonImportProject_clicked();
    void on_pushButtonSaveAsMakro_clicked();
    void on_pushButtonDownload_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButtonSimulationStart_clicked();
    void on_pushButtonLiveView_clicked();
    void on_pushButtonSimulationStop_clicked();
    void on_pushButtonSimulationInfo_clicked();
    void on_pushButtonUpload_clicked();
    void on_pushButtonConfig_clicked();
    void on_pushButtonRecalculate_clicked();
    void on_pushButtonShowDebugInfo_clicked();
    void on_pushButtonPrintPortList_clicked();
    void on_pushButtonExportAsImage_clicked();
    void on_tabWidget_currentChanged(int index);

private:
    void buildPalette();
};
