/*
 * Builds the flasher window and runs the command of the chosen list row. The constructor lays out
 * the controls and probes the ports; LoadFirmwareList must then fill the list before there is
 * anything to flash. A click leads through Button1Click to Flash, which writes the command with
 * the chosen port to a batch file, runs it and passes its output to AppendLog. Meanwhile a timer
 * cuts the log back to its last lines. Closing the window goes through reject, which first ends
 * the programming tool.
 */
#include "unit_atmel_beschreiben.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include "firmwarelist.h"
#include "tools.h"
#include "vcl.h"

namespace {

const QString kBatchFile = QStringLiteral("~tmp.bat");
constexpr int kRowHeight = 50;
constexpr int kLogLines = 30;

// Hands the painting of a row back to the form, which looks up the row's text in lbUpdate itself.
// The form is also the parent and so deletes the delegate; the const_cast serves only that.
class DrawItemDelegate : public QStyledItemDelegate {
public:
    explicit DrawItemDelegate(const TForm3 *form) : QStyledItemDelegate(const_cast<TForm3 *>(form)), m_form(form) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_form->lbUpdateDrawItem(painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kRowHeight);
    }

private:
    const TForm3 *m_form;
};

QLabel *whiteBoldLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = parent->font();
    f.setBold(true);
    label->setFont(f);
    label->move(left, top);
    // Measured after the bold font is set, since the size depends on it.
    label->adjustSize();
    return label;
}

const char *const kNotice =
    "Dieser Vorgang schreibt eine neue Firmware in den\n"
    "ATMega644 des Bus-Moduls. Dazu wird der\n"
    "ISP-Programmer des Systems benötigt.\n"
    "Der Vorgang kann längere Zeit dauern. Das\n"
    "Programm scheint dann zu hängen, während die\n"
    "Programmierung im Hintergrund weiterläuft.\n"
    "Für Schäden wird keine Haftung übernommen.\n"
    "Nach dem Übertragen kann es bis zu 2 Minuten\n"
    "dauern, bis das Modul wieder antwortet.\n"
    "Bitte bis dahin Geduld haben.";

// Removes the batch file and gives the controls back however the run ended.
class RunGuard {
public:
    RunGuard(TForm3 *form) : m_form(form) {}
    ~RunGuard()
    {
        // The path is empty until Flash has opened the file and again after Flash has removed it,
        // so nothing is deleted in those states.
        if (!m_batchPath.isEmpty())
            QFile::remove(m_batchPath);
        m_form->Button1->setEnabled(true);
        m_form->lbUpdate->setEnabled(true);
    }
    void setBatchPath(const QString &path) { m_batchPath = path; }

private:
    TForm3 *m_form;
    QString m_batchPath;
};

} // namespace

TForm3::TForm3(QWidget *owner, const QStringList &portCandidates, const QString &dir)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint),
      Dir(dir)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Atmel Beschreiben"));
    setFixedSize(939, 556);
    SetFormLook(this);

    Label1 = whiteBoldLabel(this, "Label1", 8, 343, QStringLiteral("Comport:"));
    Label2 = whiteBoldLabel(this, "Label2", 8, 388, QStringLiteral("WICHTIG:"));
    Label3 = whiteBoldLabel(this, "Label3", 8, 8, QStringLiteral("Device zum Update:"));
    Label4 = whiteBoldLabel(this, "Label4", 335, 8, QStringLiteral("Update vorgang:"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(335, 27, 594, 518);
    Memo1->setReadOnly(true);
    // Log lines are added and removed all the time; an undo history would keep the removed text in
    // memory.
    Memo1->setUndoRedoEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    Memo1->setFont(courier);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));

    Button1 = new QPushButton(QStringLiteral("Firmware übertragen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(151, 360, 178, 25);
    // A button in a QDialog is auto-default, so without this the Enter key could start a flash.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);

    cb_Port = new QComboBox(this);
    cb_Port->setObjectName(QStringLiteral("cb_Port"));
    cb_Port->setGeometry(8, 362, 137, 21);
    cb_Port->setEditable(false);
    cb_Port->setStyleSheet(QStringLiteral("QComboBox { background: white; color: black; }"));

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(8, 407, 321, 138);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setReadOnly(true);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(34, 34, 34); color: white; }"));
    Memo2->setPlainText(QString::fromUtf8(kNotice));

    lbUpdate = new QListWidget(this);
    lbUpdate->setObjectName(QStringLiteral("lbUpdate"));
    lbUpdate->setGeometry(8, 27, 321, 310);
    // Holds because the delegate's sizeHint gives every row the same height.
    lbUpdate->setUniformItemSizes(true);
    lbUpdate->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate; its parent, the form, does.
    lbUpdate->setItemDelegate(new DrawItemDelegate(this));
    lbUpdate->setStyleSheet(QStringLiteral("QListWidget { background: black; }"));

    Timeri1 = new QTimer(this);
    Timeri1->setObjectName(QStringLiteral("Timeri1"));
    Timeri1->setInterval(100);
    connect(Timeri1, &QTimer::timeout, this, &TForm3::Timeri1Timer);
    Timeri1->start();

    // Comes last because it fills cb_Port, which must exist by then.
    FormCreate(portCandidates);
}

TForm3::~TForm3() = default;

// Tries the candidates one after the other with a single driver object, so each port that opened
// is disconnected before the next is tried. This happens once, at construction; a port that does
// not open then is not offered later.
void TForm3::FormCreate(const QStringList &portCandidates)
{
    m_commPort = std::make_unique<TCommPortDriver>();
    for (const QString &port : portCandidates) {
        m_commPort->PortName = port;
        if (m_commPort->Connect()) {
            cb_Port->addItem(port);
            m_commPort->Disconnect();
        }
    }
    // Nothing is chosen until the user picks a port.
    cb_Port->setCurrentIndex(-1);
}

void TForm3::LoadFirmwareList(const QString &fileName)
{
    // Read before the list is cleared: when the file cannot be read, the exception leaves the old
    // rows in place.
    const QStringList rows = ReadFirmwareList(fileName);
    lbUpdate->clear();
    lbUpdate->addItems(rows);
}

void TForm3::lbUpdateDrawItem(QPainter *painter, int Index, const QRect &Rect, bool selected) const
{
    painter->save();
    painter->setPen(Qt::white);
    painter->setBrush(selected ? QColor(34, 34, 34) : QColor(Qt::black));
    // With a one pixel pen drawRect reaches one pixel past the width and height, so the frame is
    // drawn one smaller to stay inside the row.
    painter->drawRect(Rect.adjusted(0, 0, -1, -1));

    // A row of 50 gives a square of 40 with a margin of 5 above and below.
    const int side = Rect.height() - 10;
    const QRect square(Rect.left() + 5, Rect.top() + 5, side, side);
    painter->fillRect(square, QColor(68, 68, 68));

    const QListWidgetItem *item = lbUpdate->item(Index);
    const QString name = item ? FirmwareEntryName(item->text()) : QString();
    QFont f = font();
    f.setPointSize(10);
    painter->setFont(f);
    painter->setPen(selected ? QColor(Qt::red) : QColor(Qt::white));
    // QRect::right() is the last pixel inside. In a row from 0 to 299 the square covers 5 to 44,
    // the text starts at 60 and is 299 - 44 - 15 = 240 wide, so it ends at 299.
    const QRect textRect(square.right() + 1 + 15, square.top(), Rect.right() - square.right() - 15, side);
    // A name longer than the row goes on to a second line (two fit beside
    // the square) instead of being cut at the list's edge.
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    painter->restore();
}

int TForm3::LogLineCount() const
{
    const QTextDocument *doc = Memo1->document();
    const int blocks = doc->blockCount();
    // A block's length includes its separator, so an empty last block has length 1. "a\nb\n" has
    // three blocks and counts as 2 lines, "a\nb" also as 2, and an empty log as 0.
    return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

void TForm3::Timeri1Timer()
{
    const int surplus = LogLineCount() - kLogLines;
    if (surplus <= 0)
        return;
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::Start);
    // The selection runs from the start of the log to the start of the first line kept, so the
    // line breaks go too. With 35 lines the surplus is 5 and the first five are removed.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, surplus);
    cursor.removeSelectedText();
}

void TForm3::AppendLog(const QString &text)
{
    // Inserts at the end rather than with appendPlainText, which would begin a new line for each
    // piece of output, even in the middle of one. The document's own cursor works although Memo1
    // is read-only.
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TForm3::Button1Click()
{
    // Flash throws for a port that is no plain device path or a batch file that cannot be written,
    // and Qt does not support exceptions leaving a slot.
    HandleExceptions([this] { Flash(); });
}

void TForm3::Flash()
{
    const QList<QListWidgetItem *> chosen = lbUpdate->selectedItems();
    if (chosen.isEmpty()) {
        ShowMessage(QStringLiteral("Bitte zuerst eine Firmware auswählen!"));
        return;
    }
    if (cb_Port->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Bitte zuerst einen Comport auswählen!"));
        return;
    }
    // From here on each way out must enable the controls again, which the guard does; the two
    // checks above return before anything is disabled.
    Button1->setEnabled(false);
    lbUpdate->setEnabled(false);
    RunGuard guard(this);

    // Done before the log is cleared and the file is made, so a rejected port leaves both
    // untouched.
    const QString command = SubstitutePort(FirmwareEntryCommand(chosen.first()->text()), cb_Port->currentText());
    Memo1->clear();

    const QString isp = Dir + QStringLiteral("tools/isp/");
    if (QFileInfo(isp).isDir())
        QDir::setCurrent(isp);

    // Taken after the change of directory and kept absolute, so that writing and removing mean the
    // same file.
    const QString batchPath = QDir::current().absoluteFilePath(kBatchFile);
    QFile::remove(batchPath);
    QFile batch(batchPath);
    if (!batch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(batchPath, batch.errorString());
    // Set only once the file is open; from here the guard removes it when a later step throws.
    guard.setBatchPath(batchPath);
    const QByteArray line = command.toLocal8Bit() + '\n';
    // QFile buffers what it is given, so a failed write may show only at the flush. Both are
    // checked before the command is run, so that no cut-off line is executed.
    if (batch.write(line) != line.size() || !batch.flush())
        throw EFCreateError(batchPath, batch.errorString());
    batch.close();

    qDebug() << "running" << batchPath;
    // The bare name fits the file only while the current directory is the one batchPath was built
    // from.
    const int exitCode = RunCaptured(kBatchFile, [this](const QString &text) { AppendLog(text); });
    qDebug() << "run ended with" << exitCode;

    // The file goes before the message is shown, and the empty path tells the guard that nothing
    // is left to remove. The controls stay disabled until the guard ends with this method.
    QFile::remove(batchPath);
    guard.setBatchPath(QString());
    ShowMessage(QStringLiteral("Falshvorgang beendet!"));
    Memo1->setFocus();
}

bool TForm3::FormCloseQuery()
{
    KillProcessByName(QStringLiteral("avrdude"));
    return true;
}

// QDialog sends the window's close button here as well, so the tool is ended on that way too.
// FormCloseQuery returns true in every case and never holds the window open.
void TForm3::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    // The window closes through its close button only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
