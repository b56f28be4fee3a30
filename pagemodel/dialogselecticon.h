#pragma once

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QStringList>

namespace Ui {
class DialogSelectIcon;
}

// Picks a picture of a folder or of its "project" sub-folder, 30 per page.
// Pictures of the project folder come first, named "project/" + file name.
class DialogSelectIcon : public QDialog
{
    Q_OBJECT
public:
    DialogSelectIcon(const QString &dir, const QString &projectDir, QWidget *parent = nullptr);
    ~DialogSelectIcon() override;

    void showPage(int page);
    QIcon icon() const;
    // The entries as offered, read from disk anew each time.
    QStringList entries() const;
    Ui::DialogSelectIcon *form() const { return ui; }

    int page = 0;
    QList<QPushButton *> buttons;
    // The chosen entry; empty when no picture was clicked.
    QString fileName;

private slots:
    void on_pushButtonNext_clicked();
    void on_pushButtonPrev_clicked();
    // One of the grid's picture buttons, connected by hand.
    void iconButtonClicked();
    void on_pushButtonOkay_clicked();
    void on_pushButtonCancel_clicked();

private:
    Ui::DialogSelectIcon *ui;
    QDir m_dir;
    QDir m_projectDir;
};
