// The port list of a project as a PDF document: the blocks through which the
// logic meets the outside world, section by section.
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "optionvalue.h"

#include <QFileDialog>
#include <QMap>
#include <QPainter>
#include <QPrinter>

namespace {

// Layout in the printer's device units (one pixel of the screen resolution).
const int rowStep = 16;
const int blockX = 25;
const int portX = 50;

// The values start at 1 and are used three ways: as the index into headings, whose entry 0 is only
// a filler, as the cases of belongsTo, and as the order of the printed pages. A new section needs
// an entry in each place, and the loop in printPortList ends at WeekTimers.
enum Section { VirtualInputs = 1, VirtualOutputs, BusModules, Gpio, IrcpSenders, WeekTimers };

const char *const headings[] = {"",     "Virtuelle Inputs", "Virtuelle Outputs", "Bus-Module",
                                "GPIO", "IRCP-Signale (* = Lokal)", "Weektimer"};

int flag(const LogicModul *m, const char *key)
{
    return OptionValue::toInt(m->option(QLatin1String(key)));
}

QString nameAndId(const LogicModul *m)
{
    return m->option(QStringLiteral("NAME")) + QStringLiteral(" (") + m->name() + QLatin1Char(')');
}

// The type text alone decides, except that an IRCP block must also have INOUT at 0. "BUS" is a
// prefix, while the other types must match exactly. A block of a type without a case appears
// nowhere in the list.
bool belongsTo(int section, const LogicModul *m)
{
    const QString type = m->typeName();
    switch (section) {
    case VirtualInputs:
        return type == QLatin1String("IN");
    case VirtualOutputs:
        return type == QLatin1String("OUT");
    case BusModules:
        return type.startsWith(QLatin1String("BUS"));
    case Gpio:
        return type == QLatin1String("GPIO");
    case IrcpSenders:
        return type == QLatin1String("IRCP") && flag(m, "INOUT") == 0;
    case WeekTimers:
        return type == QLatin1String("WEEKTIMER");
    }
    return false;
}

// "hhmmss" as "hh:mm:ss"; a shorter text gives shorter parts.
QString clockText(const QString &hhmmss)
{
    return hhmmss.mid(0, 2) + QLatin1Char(':') + hhmmss.mid(2, 2) + QLatin1Char(':') + hhmmss.mid(4, 2);
}

QString weekTimerRow(const LogicModul *m)
{
    // Each label brings its own comma because "An:" follows it inside the same brackets. With MO
    // and DI at 1, TIME1 "063000" and TIME2 "220000", the brackets hold "Mo, Di, An: 06:30:00,
    // Aus: 22:00:00".
    static const char *const days[][2] = {{"MO", "Mo, "}, {"DI", "Di, "}, {"MI", "Mi, "}, {"DO", "Do, "},
                                          {"FR", "Fr, "}, {"SA", "Sa, "}, {"SO", "So, "}};
    QString text = m->option(QStringLiteral("NAME")) + QStringLiteral(" [");
    for (const auto &day : days) {
        if (flag(m, day[0]) == 1)
            text += QLatin1String(day[1]);
    }
    return text + QStringLiteral("An: ") + clockText(m->option(QStringLiteral("TIME1"))) + QStringLiteral(", Aus: ") +
           clockText(m->option(QStringLiteral("TIME2"))) + QStringLiteral("] (") + m->name() + QLatin1Char(')');
}

// Port d (from 1) of a bus or GPIO block, named from the hardware side: a
// block output carries a module input.
QString portRow(const LogicModul *m, int d)
{
    // d counts from 1, the port lookups from 0. For d = 3 with only an output at index 2, the row
    // is the option NAME3 followed by "(Input 3)". If both were null the row would say "Output",
    // so the caller stops before such an index.
    const bool in = m->input(d - 1) != nullptr;
    const bool out = m->output(d - 1) != nullptr;
    const QString direction = in && out ? QStringLiteral("Input/Output ") : out ? QStringLiteral("Input ")
                                                                               : QStringLiteral("Output ");
    return m->option(QStringLiteral("NAME") + QString::number(d)) + QStringLiteral(" (") + direction +
           QString::number(d) + QLatin1Char(')');
}

} // namespace

void GraphicsView::printPortList()
{
    QFileDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export Port List"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Portable Document Format (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setFullPage(false);
    printer.setOutputFileName(dialog.selectedFiles().first());
    // Set explicitly, so a name typed with another suffix still gives a PDF; the default suffix
    // only completes a name that has none.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Read after the page setup: with full page off, the height covers only the area inside the
    // margins.
    const int pageHeight = printer.height();

    // Qt 5 weights end at 99: the heaviest face.
    const QFont headingFont(QStringLiteral("Tahoma"), 12, 99);
    const QFont rowFont(QStringLiteral("Tahoma"), 10, QFont::Normal);

    QPainter painter(&printer);
    // Used as a set: the first sender with a name prints normally, and each later one with the
    // same name gets the warning.
    QMap<QString, bool> printedIrcpNames;
    for (int section = VirtualInputs; section <= WeekTimers; ++section) {
        painter.setFont(headingFont);
        painter.drawText(QPointF(0, 0), QString::fromUtf8(headings[section]));
        painter.setFont(rowFont);
        int y = rowStep;
        for (GraphicsItem *item : qAsConst(items)) {
            const LogicModul *m = item->modul;
            if (belongsTo(section, m)) {
                if (section == BusModules || section == Gpio) {
                    painter.drawText(QPointF(blockX, y), nameAndId(m));
                    // The ports end at the first index that has neither an input nor an output.
                    for (int d = 1; m->input(d - 1) || m->output(d - 1); ++d) {
                        // Checked before moving down, so the port row itself still has a full step
                        // below it. With a page height of 1000, y = 968 moves on to 984, but y =
                        // 984 starts a new page at 0.
                        if (y + 2 * rowStep > pageHeight) {
                            printer.newPage();
                            y = 0;
                        } else {
                            y += rowStep;
                        }
                        painter.drawText(QPointF(portX, y), portRow(m, d));
                    }
                    // One step leaves the last port's row, the second keeps an empty line before
                    // the next block.
                    y += 2 * rowStep;
                } else {
                    QString row;
                    if (section == IrcpSenders) {
                        const QString name = m->option(QStringLiteral("NAME"));
                        row = (flag(m, "LOKAL") != 0 ? QStringLiteral("*") : QString()) + nameAndId(m);
                        if (printedIrcpNames.contains(name))
                            row += QStringLiteral(" (ACHTUNG!!! Doppelter Eintrag!!!)");
                        printedIrcpNames.insert(name, true);
                    } else if (section == WeekTimers) {
                        row = weekTimerRow(m);
                    } else {
                        row = nameAndId(m);
                    }
                    painter.drawText(QPointF(blockX, y), row);
                    y += rowStep;
                }
            }
            if (y + rowStep > pageHeight) {
                printer.newPage();
                y = 0;
            }
        }
        // A section without blocks still gets its page with a heading; only the last one is not
        // followed by a page break, which would add an empty page.
        if (section != WeekTimers)
            printer.newPage();
    }
    painter.end();
}
