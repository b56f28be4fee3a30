/*
 * Fills a tree with modules and their ports and hands the picked port back to the caller. The
 * constructor builds the rows, so the caller runs the dialog and then reads selectedPort() and
 * noPortChosen. The port pointers in the rows are borrowed from the modules, which must stay valid
 * while the rows are in use.
 */
#include "dialogselectport.h"

#include "ui_dialogselectport.h"

TreeWidgetItem::TreeWidgetItem(QTreeWidgetItem *parent, pagemodel::Port *port)
    : QTreeWidgetItem(parent), port(port)
{
}

TreeWidgetItem::TreeWidgetItem(QTreeWidget *tree, pagemodel::Port *port) : QTreeWidgetItem(tree), port(port)
{
}

DialogSelectPort::DialogSelectPort(QList<Module *> *modules, bool inputsOnly, QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogSelectPort)
{
    ui->setupUi(this);
    ui->treeWidget->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Modul/Port"), QStringLiteral("Type")});
    if (modules) {
        for (Module *module : qAsConst(*modules)) {
            if (inputsOnly && module->type() != QLatin1String("IN"))
                continue;
            addModule(module);
        }
    }
}

DialogSelectPort::~DialogSelectPort()
{
    delete ui;
}

void DialogSelectPort::addModule(Module *module)
{
    auto *row = new TreeWidgetItem(ui->treeWidget, nullptr);
    for (int column = 0; column < 3; ++column)
        row->setBackground(column, QColor(34, 34, 34));
    row->setText(0, module->name() + QStringLiteral(" [") + module->id() + QStringLiteral("]   BusID: ")
                        + QString::number(module->busid()));
    row->setText(2, module->room());
    for (pagemodel::Port *port : module->ports())
        addPort(row, port);
}

void DialogSelectPort::addPort(QTreeWidgetItem *parent, pagemodel::Port *port)
{
    auto *row = new TreeWidgetItem(parent, port);
    row->setText(0, port->name());
    // Ports count from 0 in the model and from 1 on screen: number 0 shows as 1.
    row->setText(1, QString::number(port->number() + 1));
    row->setText(2, port->typeName());
}

pagemodel::Port *DialogSelectPort::selectedPort() const
{
    const QList<QTreeWidgetItem *> selection = ui->treeWidget->selectedItems();
    if (selection.isEmpty())
        return nullptr;
    // The cast holds because addModule and addPort create their rows as TreeWidgetItem; a plain
    // QTreeWidgetItem in this tree would break it.
    auto *row = static_cast<TreeWidgetItem *>(selection.first());
    return row->port;
}

void DialogSelectPort::showEvent(QShowEvent *event)
{
    ui->treeWidget->setColumnWidth(0, 400);
    ui->treeWidget->setColumnWidth(1, 150);
    QDialog::showEvent(event);
}

void DialogSelectPort::on_pushButton_clicked()
{
    // A selected module row passes this check too; selectedPort() then returns null.
    if (!ui->treeWidget->selectedItems().isEmpty())
        accept();
}

void DialogSelectPort::on_pushButtonNoPort_clicked()
{
    // Dropping the selection makes selectedPort() return null, so the caller goes on to
    // noPortChosen.
    ui->treeWidget->clearSelection();
    noPortChosen = true;
    accept();
}

void DialogSelectPort::on_pushButtonCancel_clicked()
{
    reject();
}
