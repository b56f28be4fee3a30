#pragma once

#include <QDialog>
#include <QList>
#include <QShowEvent>
#include <QTreeWidgetItem>

#include "modules.h"

namespace Ui {
class DialogSelectPort;
}

// A row of the port picker; port is null for a module row.
class TreeWidgetItem : public QTreeWidgetItem
{
public:
    TreeWidgetItem(QTreeWidgetItem *parent, pagemodel::Port *port);
    TreeWidgetItem(QTreeWidget *tree, pagemodel::Port *port);

    pagemodel::Port *port;
};

// Binds an item to one port of the project's module list: one row per module,
// its ports as child rows.
class DialogSelectPort : public QDialog
{
    Q_OBJECT
public:
    DialogSelectPort(QList<Module *> *modules, bool inputsOnly, QWidget *parent = nullptr);
    ~DialogSelectPort() override;

    void addModule(Module *module);
    void addPort(QTreeWidgetItem *parent, pagemodel::Port *port);
    pagemodel::Port *selectedPort() const;
    Ui::DialogSelectPort *form() const { return ui; }

    // Set by "Kein Port": the user asked for no binding (an accepted dialog
    // without a port otherwise leaves the binding as it is).
    bool noPortChosen = false;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_clicked();
    void on_pushButtonNoPort_clicked();
    void on_pushButtonCancel_clicked();

private:
    Ui::DialogSelectPort *ui;
};
