// The block palette of the window: categories, fixed block entries, macros.
#include "mainwindow.h"

#include "ui_mainwindow.h"

#include <QDebug>
#include <QDir>

// Runs once from the constructor, after setupUi has made the tree. The categories go in first,
// then the fixed entries below them, then the macros. Entries are appended, so the order of both
// tables is the order on screen.
void MainWindow::buildPalette()
{
    ui->treeWidget->setHeaderLabels({QStringLiteral("Bausteine")});
    // The items are members of the window, so the table holds their addresses, and the tree has
    // them only until the window's destructor takes them out.
    const struct {
        QTreeWidgetItem *item;
        const char *text;
    } categories[] = {
        {&itemGatter, "Gatter"},       {&itemZeitgeber, "Zeitgeber"}, {&itemHardware, "Hardware (Bus)"},
        {&itemAnalog, "Analog"},       {&itemSpeicher, "Speicher"},   {&itemNetzwerk, "Netzwerk"},
        {&itemLogger, "Logger"},       {&itemSonstiges, "Sonstiges"}, {&itemMakro, "Makro"},
    };
    for (const auto &c : categories) {
        c.item->setText(0, QString::fromUtf8(c.text));
        // Setting this one flag clears the default ones for selecting and dragging: a category can
        // be opened and closed, but not picked like a block.
        c.item->setFlags(Qt::ItemIsEnabled);
        ui->treeWidget->addTopLevelItem(c.item);
    }

    // "NUM" and "IRCP" stand in two categories each; "MWF" is listed although
    // no block of that type exists (dropping it says so).
    const struct {
        // Each row names the category, the text shown and the block type's key. Texts may differ
        // for one key: "High/Low" and "Festwert" both carry "NUM".
        QTreeWidgetItem *category;
        const char *text;
        const char *key;
    } entries[] = {
        {&itemGatter, "UND", "AND"},
        {&itemGatter, "Nicht UND", "NAND"},
        {&itemGatter, "ODER", "OR"},
        {&itemGatter, "Nicht ODER", "NOR"},
        {&itemGatter, "Exclusive ODER", "XOR"},
        {&itemGatter, "Inverter", "INV"},
        {&itemGatter, "Boolesches Schaltwerk", "BOOL"},
        {&itemGatter, "Input (Virtuell)", "IN"},
        {&itemGatter, "Output (Virtuell)", "OUT"},
        {&itemGatter, "High/Low", "NUM"},
        {&itemGatter, "Sprungmarke (IRCP)", "IRCP"},
        {&itemGatter, "Impulsgenerator", "IMPULS"},
        {&itemZeitgeber, "Taktgenerator (1s)", "TAKT"},
        {&itemZeitgeber, "Zeitgeber", "TIMER"},
        {&itemZeitgeber, "Zähler", "COUNT"},
        {&itemZeitgeber, "Ein-/Ausschaltverzögerung", "DELAY"},
        {&itemZeitgeber, "Wochenzeitschalter", "WEEKTIMER"},
        {&itemHardware, "Impuls/Frequenz (2-Fach)", "BUS-FREQ-II"},
        {&itemHardware, "Input (2-Fach)", "BUS-IN-II"},
        {&itemHardware, "Input Relais (4-Fach)", "BUS-IN-IV"},
        {&itemHardware, "Input (8-Fach)", "BUS-IN-VIII"},
        {&itemHardware, "Multi UP (8-Fach)", "BUS-MULTI-VIII"},
        {&itemHardware, "Multi 644 (22-Fach)", "BUS-MULTI-XXII"},
        {&itemHardware, "Output (2-Fach)", "BUS-OUT-II"},
        {&itemHardware, "Output Relais (4-Fach)", "BUS-OUT-IV"},
        {&itemHardware, "Output (8-Fach)", "BUS-OUT-VIII"},
        {&itemHardware, "LED-Dimmer (2-Fach)", "BUS-PWM-II"},
        {&itemHardware, "A/D Temp. (2-Fach)", "BUS-TEMP-II"},
        {&itemHardware, "A/D Temp. (4-Fach)", "BUS-TEMP-IV"},
        {&itemHardware, "GPIO (B/B+) (21-Fach)", "GPIO"},
        {&itemAnalog, "Festwert", "NUM"},
        {&itemAnalog, "Festwerte Schaltbar", "ASWITCH"},
        {&itemAnalog, "Berechnung", "CALC"},
        {&itemAnalog, "Analog Umschalter", "RELAY"},
        {&itemAnalog, "Schwelle", "SCHWELLE"},
        {&itemAnalog, "Bereich", "BEREICH"},
        {&itemAnalog, "Festwert (Einstellbar)", "VALUE"},
        {&itemAnalog, "Mittelwertfilter", "MWF"},
        {&itemSpeicher, "RS-FlipFlop", "FF"},
        {&itemSpeicher, "Bistabile Kippstufe", "BI"},
        {&itemNetzwerk, "Sprungmarke (IRCP)", "IRCP"},
        {&itemNetzwerk, "Fritzbox", "FRITZ"},
        {&itemNetzwerk, "E-Mail versand", "MAIL"},
        {&itemNetzwerk, "E-Mail empfang", "IMAP"},
        {&itemSonstiges, "Rollo", "ROLLO"},
        {&itemSonstiges, "Sound Player", "SOUND"},
        {&itemSonstiges, "Textbaustein", "TXT"},
        {&itemLogger, "Universal Logger", "LOGGER"},
    };
    // The texts hold umlauts and are read as UTF-8; the keys are plain ASCII, for which Latin-1 is
    // enough.
    for (const auto &e : entries)
        addTreeItem(e.category, QString::fromLatin1(e.key), QString::fromUtf8(e.text));

    updateMakros();
}

void MainWindow::addTreeItem(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    // Made without a parent; addChild hands it to the category, which then owns it.
    auto *entry = new QTreeWidgetItem();
    entry->setText(0, text);
    // The tooltip is the one place where the entry keeps its key: a block type such as "AND" or,
    // for a macro, the path of its file.
    entry->setData(0, Qt::ToolTipRole, key);
    parent->addChild(entry);
}

void MainWindow::updateMakros()
{
    // Old entries go first, or each call would list the macros twice. takeChild passes ownership
    // to the caller, hence the delete.
    while (itemMakro.childCount() > 0) {
        qDebug() << "Remove Makro";
        delete itemMakro.takeChild(0);
    }
    // QDir's default listing: matched and sorted by name without regard to case.
    QDir folder(makroDir);
    folder.setNameFilters({QStringLiteral("*.kvom")});
    // The names come without their folder, so makroDir is put in front of each to form the key. It
    // is joined without a separator and must therefore end in a slash. A folder that does not
    // exist gives an empty list and an empty category.
    const QStringList names = folder.entryList();
    // The text shown ends at the first dot: "licht.kvom" appears as "licht", while its key keeps
    // the whole file name.
    for (const QString &name : names)
        addTreeItem(&itemMakro, makroDir + name, name.split(QLatin1Char('.')).first());
}
