#pragma once

#include <QDialog>

class RaspberryConfig;
namespace Ui {
class RaspberryConfigDialog;
}

// Edits the connection settings of one project ("Projekt-Einstellungen").
// The fields are written back only by "Speichern".
class RaspberryConfigDialog : public QDialog
{
    Q_OBJECT
public:
    RaspberryConfigDialog(RaspberryConfig *config, QWidget *parent = nullptr);
    ~RaspberryConfigDialog() override;

private slots:
    void on_pushButtonSave_clicked();

private:
    Ui::RaspberryConfigDialog *ui;
    RaspberryConfig *config;
};
