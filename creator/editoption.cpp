/*
 * Builds the option dialog from rows the caller adds and gives the edited values back as text.
 * Each add function creates an OptionRow whose kind fixes the widget class of its editor, and
 * appendRow puts it into the layout and into rows. rowValue later casts the editor by that kind,
 * so the two must agree. showInfo writes the help page to one fixed file under appDir and loads it
 * into the web view.
 */
#include "editoption.h"

#include "appdir.h"
#include "ui_editoption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QWebPage>
#include <QWebSettings>

namespace {

// A click leaves the toolkit's cursor between the digits of a time, where a
// typed digit would make its section too long and is dropped. Selecting the
// section under the pointer after the click lets typed digits replace it.
class SectionOnClick : public QObject
{
public:
    // Being a child of the time editor, the filter is deleted with it and needs no other owner.
    SectionOnClick(QTimeEdit *edit, QLineEdit *text) : QObject(edit), m_edit(edit), m_text(text)
    {
        text->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_text || event->type() != QEvent::MouseButtonRelease)
            return false;
        // The text field places its cursor first; then the section is known.
        static_cast<QObject *>(m_text)->event(event);
        // Text already selected, as after a drag, is left as the user marked it.
        if (!m_text->hasSelectedText())
            m_edit->setSelectedSection(m_edit->currentSection());
        // The field has already handled the release through the direct call, which bypasses event
        // filters; returning false would deliver it a second time.
        return true;
    }

private:
    QTimeEdit *m_edit;
    QLineEdit *m_text;
};

} // namespace

EditOption::EditOption(QWidget *parent) : QDialog(parent), ui(new Ui::EditOption)
{
    ui->setupUi(this);
    // The help texts are UTF-8 files and the page declares no encoding.
    ui->webView->settings()->setDefaultTextEncoding(QStringLiteral("utf-8"));
}

EditOption::~EditOption()
{
    // The editors and labels are also children of the scroll area. Deleting them here takes them
    // out of their parent, so they are not deleted twice; a flag row's null label is harmless to
    // delete.
    for (OptionRow *row : qAsConst(rows)) {
        delete row->editor;
        delete row->label;
        delete row;
    }
    delete ui;
}

QString EditOption::helpPagePath()
{
    return appDir + QStringLiteral("gfx/info/tmp.html");
}

// The page is assembled from the type's picture and help text beside it, so
// that the picture can be referred to by its bare name.
void EditOption::showInfo(const QString &type)
{
    ui->labelType->setText(QStringLiteral("<html><head/><body><p><span style=\"font-size:12pt;\">") + type +
                           QStringLiteral("</span></p></body></html>"));

    const QString folder = appDir + QStringLiteral("gfx/info/");
    QFile page(helpPagePath());
    page.open(QIODevice::WriteOnly | QIODevice::Truncate);
    page.write("<html><head>");
    page.write("<style>a, a:hover, a:visited{font-family: Verdana; color: #FFFFFF;}</style>");
    page.write("</head><body style='background: #000000; color: #FFFFFF;'>");
    if (QFile::exists(folder + type + QStringLiteral(".svg")))
        page.write("<img src='" + type.toLatin1() + ".svg' width='100%' />");
    page.write("<div></div>");
    // A type without a help text still gets a page, with the picture alone or empty.
    QFile help(folder + type + QStringLiteral(".html"));
    if (help.exists() && help.open(QIODevice::ReadOnly)) {
        page.write(help.readAll());
        help.close();
    }
    page.write("</body></html>");
    // Closed before loading, so that the view reads the whole page and not just the part already
    // flushed.
    page.close();

    ui->webView->load(QUrl::fromLocalFile(helpPagePath()));
}

void EditOption::appendRow(OptionRow *row)
{
    QLayout *items = ui->layoutConfigItems;
    // The spacer is taken out and added again last, so it stays below the newest row. removeItem
    // does not delete it.
    items->removeItem(ui->verticalSpacer);
    if (row->label)
        items->addWidget(row->label);
    items->addWidget(row->editor);
    items->addItem(ui->verticalSpacer);
    rows.append(row);
}

void EditOption::addTextRow(const QString &key, const QString &label, const QString &value)
{
    auto *row = new OptionRow;
    row->key = key;
    row->kind = 0;
    row->label = new QLabel(label, ui->scrollAreaWidgetContents);
    row->editor = new QLineEdit(value, ui->scrollAreaWidgetContents);
    appendRow(row);
}

void EditOption::addNumberRow(const QString &key, const QString &label, int value)
{
    addNumberRow(key, label, QString::number(value));
}

void EditOption::addNumberRow(const QString &key, const QString &label, const QString &text)
{
    auto *row = new OptionRow;
    row->key = key;
    row->kind = 1;
    row->label = new QLabel(label, ui->scrollAreaWidgetContents);
    // The text is set before the validator, so a stored value that does not fit the pattern still
    // shows. An integer such as 12 counts as an unfinished match: it can be typed, and rowValue
    // returns it without asking the validator.
    auto *edit = new QLineEdit(text, ui->scrollAreaWidgetContents);
    // Typing may only grow towards digits, one point and digits.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.\\d+")), edit));
    row->editor = edit;
    appendRow(row);
}

void EditOption::addTimeRow(const QString &key, const QString &label, const QTime &time)
{
    auto *row = new OptionRow;
    row->key = key;
    row->kind = 3;
    row->label = new QLabel(label, ui->scrollAreaWidgetContents);
    auto *edit = new QTimeEdit(ui->scrollAreaWidgetContents);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setTime(time);
    // The line edit inside QTimeEdit is found by its type; without one, the row works without the
    // click handling.
    if (auto *text = edit->findChild<QLineEdit *>())
        new SectionOnClick(edit, text);
    row->editor = edit;
    appendRow(row);
}

void EditOption::addFlagRow(const QString &key, const QString &label, bool checked)
{
    auto *row = new OptionRow;
    row->key = key;
    row->kind = 4;
    auto *box = new QCheckBox(label, ui->scrollAreaWidgetContents);
    box->setChecked(checked);
    row->editor = box;
    appendRow(row);
}

void EditOption::addChoiceRow(const QString &key, const QString &label, int value,
                              const QMap<int, QString> &choices)
{
    auto *row = new OptionRow;
    row->key = key;
    row->kind = 5;
    row->label = new QLabel(label, ui->scrollAreaWidgetContents);
    auto *combo = new QComboBox(ui->scrollAreaWidgetContents);
    // Stays -1 when no choice has the stored value: the box then shows no selection and rowValue
    // gives "0".
    int current = -1;
    for (auto it = choices.cbegin(); it != choices.cend(); ++it) {
        // count() is read before addItem and so is the position the entry will get. Choices with
        // the keys 1, 5 and 10 land at 0, 1 and 2, and position 2 maps back to 10.
        row->indexToValue.insert(combo->count(), it.key());
        if (it.key() == value)
            current = combo->count();
        combo->addItem(it.value());
    }
    combo->setCurrentIndex(current);
    row->editor = combo;
    appendRow(row);
}

QString EditOption::rowValue(int index) const
{
    if (index < 0 || index >= rows.size())
        return QString();
    const OptionRow *row = rows.at(index);
    switch (row->kind) {
    case 3:
        // Two digits per part and no separators: 07:05:09 becomes "070509".
        return static_cast<QTimeEdit *>(row->editor)->time().toString(QStringLiteral("hhmmss"));
    case 4:
        return static_cast<QCheckBox *>(row->editor)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case 5: {
        const int position = static_cast<QComboBox *>(row->editor)->currentIndex();
        return position < 0 ? QStringLiteral("0") : QString::number(row->indexToValue.value(position));
    }
    // Kinds 0 and 1 both edit in a QLineEdit, and the text is returned as typed.
    default:
        return static_cast<QLineEdit *>(row->editor)->text();
    }
}

// Links of a help page open outside the editor, never inside the view.
void EditOption::on_webView_loadFinished(bool ok)
{
    Q_UNUSED(ok)
    ui->webView->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
}

// setupUi connects this slot by its name, made of the object and the signal; renaming either the
// slot or the web view breaks the link without a compile error.
void EditOption::on_webView_linkClicked(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void EditOption::on_pushButtonSave_clicked()
{
    // Only closes the dialog with the accepted result; the rows keep their values for the caller
    // to read with rowValue.
    accept();
}
