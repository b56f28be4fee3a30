/*
 * Offers the pictures of two folders in a grid of 30 buttons and keeps the clicked one in
 * fileName. showPage fills the grid from entries() and stores each entry in its button's tooltip;
 * iconButtonClicked reads it back from there and loads the preview. Cancelling does not clear
 * fileName, so the dialog's result decides whether it counts.
 */
#include "dialogselecticon.h"

#include "picturefile.h"
#include "ui_dialogselecticon.h"

#include <QDebug>

DialogSelectIcon::DialogSelectIcon(const QString &dir, const QString &projectDir, QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogSelectIcon)
{
    ui->setupUi(this);
    fileName.clear();
    for (int n = 1; n <= 30; ++n) {
        // Padded to two digits, so 7 finds pushButton07. The order of the list is the order in
        // which showPage fills the grid.
        auto *button = findChild<QPushButton *>(QStringLiteral("pushButton%1").arg(n, 2, 10, QLatin1Char('0')));
        buttons.append(button);
        connect(button, &QPushButton::clicked, this, &DialogSelectIcon::iconButtonClicked);
    }
    m_dir.setPath(dir);
    m_projectDir.setPath(projectDir);
    page = 0;
    showPage(0);
}

DialogSelectIcon::~DialogSelectIcon()
{
    delete ui;
}

QStringList DialogSelectIcon::entries() const
{
    const QDir::Filters filter = QDir::Files;
    const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    QStringList list = m_dir.entryList(filter, sort);
    // Each name goes in front of the one before: project files a.png and b.png with c.png in the
    // main folder give project/b.png, project/a.png, c.png.
    for (const QString &name : m_projectDir.entryList(filter, sort))
        list.prepend(QStringLiteral("project/") + name);
    return list;
}

void DialogSelectIcon::showPage(int page)
{
    const QStringList list = entries();
    // The parameter hides the member page and leaves it unchanged. With 35 entries, page 1 starts
    // at index 30, fills five buttons and hides 25.
    const int first = page * 30;
    for (int k = 0; k < 30; ++k) {
        QPushButton *button = buttons.at(k);
        const int index = first + k;
        if (index >= 0 && index < list.size()) {
            // Entries are read relative to m_dir alone, so the project folder must be its
            // "project" sub-folder.
            const QString entry = list.at(index);
            qDebug() << "Load ICON " << entry;
            // Decoded no larger than the button shows it: a folder may hold
            // pictures that would take gigabytes at their stored size.
            button->setIcon(PictureFile::itemIcon(m_dir.path() + QLatin1Char('/') + entry, button->iconSize()));
            button->setToolTip(entry);
            button->setToolTipDuration(20000);
            button->setVisible(true);
        } else {
            button->setVisible(false);
        }
    }
}

QIcon DialogSelectIcon::icon() const
{
    return ui->pushButtonCurrentPicture->icon();
}

void DialogSelectIcon::on_pushButtonNext_clicked()
{
    // With 60 entries page 1 is the last, since 60 > 60 fails.
    if (entries().size() > (page + 1) * 30)
        ++page;
    showPage(page);
}

void DialogSelectIcon::on_pushButtonPrev_clicked()
{
    if (page > 0)
        --page;
    showPage(page);
}

void DialogSelectIcon::iconButtonClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    fileName = button->toolTip();
    // The preview is larger than the button: read again at its own size.
    QPushButton *preview = ui->pushButtonCurrentPicture;
    preview->setIcon(PictureFile::itemIcon(m_dir.path() + QLatin1Char('/') + fileName, preview->iconSize()));
}

void DialogSelectIcon::on_pushButtonOkay_clicked()
{
    accept();
}

void DialogSelectIcon::on_pushButtonCancel_clicked()
{
    reject();
}
