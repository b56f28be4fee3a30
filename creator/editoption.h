#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>
#include <QUrl>

class QLabel;
class QWidget;

namespace Ui {
class EditOption;
}

// The dialog in which the user edits the options of one block: the block's
// type and help page on the left, one editing row per option on the right.
// It knows nothing of blocks: it is handed keys, labels and values and hands
// the values back as option texts.
class EditOption : public QDialog
{
    Q_OBJECT
public:
    // One editing row. Kinds as the option descriptors count them: 0 text,
    // 1 number (also for decimals), 3 time of day, 4 flag, 5 choice.
    struct OptionRow
    {
        QWidget *editor = nullptr;
        QLabel *label = nullptr; // none for a flag row: its check box carries the text
        QString key;
        int kind = 0;
        QMap<int, int> indexToValue; // choice rows: combo-box position -> choice value
    };

    explicit EditOption(QWidget *parent = nullptr);
    ~EditOption() override;

    // Shows the block type and writes and loads its help page.
    void showInfo(const QString &type);

    void addTextRow(const QString &key, const QString &label, const QString &value);
    void addNumberRow(const QString &key, const QString &label, int value);
    // A number row showing a stored text as it stands (one that is no integer).
    void addNumberRow(const QString &key, const QString &label, const QString &text);
    void addTimeRow(const QString &key, const QString &label, const QTime &time);
    void addFlagRow(const QString &key, const QString &label, bool checked);
    void addChoiceRow(const QString &key, const QString &label, int value, const QMap<int, QString> &choices);

    int rowCount() const { return rows.size(); }
    const OptionRow &row(int index) const { return *rows.at(index); }
    // The value of a row as option text; empty for an index without row.
    QString rowValue(int index) const;

    // The page that every dialog writes and shows.
    static QString helpPagePath();

private slots:
    void on_webView_loadFinished(bool ok);
    void on_webView_linkClicked(const QUrl &url);
    void on_pushButtonSave_clicked();

private:
    void appendRow(OptionRow *row);

    Ui::EditOption *ui;
    QList<OptionRow *> rows;
};
