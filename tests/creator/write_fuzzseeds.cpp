// Writes the seeds of the editor's fuzz targets (fuzz/corpus/fuzz_diagramload,
// fuzz_macrodrop and fuzz_simulation) with the editor's own save, so that
// every seed is a file the editor itself wrote, behind the target's first
// byte. Run by hand from the suite folder (where the block pictures are):
//   write_fuzzseeds <source>/fuzz/corpus
#include "blockfactory.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicsscene.h"
#include "graphicsview.h"
#include "link.h"
#include "logicmodul.h"
#include "passwordstore.h"
#include "port.h"
#include "systempaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// A bend of a wire, in scene coordinates. It stays a plain aggregate, so that calls to wire can
// write their corners as nested brace lists.
struct Corner
{
    int x;
    int y;
};

// Makes a module through the block factory, puts it on the view at (x, y) and applies the options
// as name and value pairs. An unknown type ends the program through qFatal, so the callers use the
// returned item unchecked.
GraphicsItem *block(GraphicsView &view, const QString &type, const QString &id, int x, int y,
                    const QList<QPair<QString, QString>> &options = {})
{
    LogicModul *modul = createLogicModul(type, id, -1, -1);
    if (!modul)
        qFatal("no block type %s", qPrintable(type));
    GraphicsItem *item = view.createItem(modul, id, x, y);
    // The options reach the module only after its item exists, so the tooltip has to be refreshed
    // once they are set.
    for (const auto &o : options)
        modul->setOption(o.first, o.second);
    item->updateToolTip();
    return item;
}

// A wire as a user draws it: from the input over the corners to the output.
void wire(GraphicsView &view, GraphicsItem *from, int output, GraphicsItem *to, int input,
          const QList<Corner> &corners = {})
{
    // Both ports are looked up before the link is made, so a wrong port number stops the run with
    // the names of both blocks and not with a half-built wire.
    Port *source = from->output(output);
    Port *destination = to->input(input);
    if (!source || !destination)
        qFatal("no port %s.%d -> %s.%d", qPrintable(from->modul->name()), output, qPrintable(to->modul->name()),
               input);
    // The link is registered by hand: its deletion is reported to the view, it joins view.links
    // and it learns its scene. This comes before the first point is added.
    auto *link = new Link(source, destination);
    QObject::connect(link, qOverload<Link *>(&Link::onDeleted), &view, &GraphicsView::onDeleteLink);
    view.links.append(link);
    link->scene = view.graphicsScene();
    // The points run against the signal, from the input back to the output, and the corners are
    // added in the order given. Ports lie 10 apart, the first 10 below the block's top, and
    // outputs 50 to the right of its left edge. For IN1 (30, 40) to AND1 (100, 60) that gives
    // (100, 70), the corners (90, 70) and (90, 50), then (80, 50).
    link->addPoint(QPointF(to->x(), to->y() + 10 + 10 * input));
    for (const Corner &c : corners)
        link->addPoint(QPointF(c.x, c.y));
    link->addPoint(QPointF(from->x() + 50, from->y() + 10 + 10 * output));
}

// A small logic net of five blocks, used for seeds of all three targets. The names hold an umlaut,
// angle brackets, an ampersand and quotes, so that the saved file has to carry characters that are
// special in markup.
void gates(GraphicsView &view)
{
    view.config.host = QStringLiteral("192.168.0.91");
    view.config.port = 80;
    view.config.username = QStringLiteral("admin");
    GraphicsItem *in = block(view, "IN", "IN1", 30, 40, {{"NAME", "Taster Küche"}});
    GraphicsItem *in2 = block(view, "IN", "IN2", 30, 120, {{"NAME", "Licht <Flur> & Bad"}});
    GraphicsItem *gate = block(view, "AND", "AND1", 100, 60);
    GraphicsItem *either = block(view, "OR", "OR1", 200, 100);
    GraphicsItem *out = block(view, "OUT", "OUT1", 300, 100, {{"NAME", "Lampe \"Flur\""}});
    wire(view, in, 0, gate, 0, {{90, 70}, {90, 50}});
    wire(view, in2, 0, either, 0, {{180, 110}, {180, 130}});
    // Without corners the wire is one straight line, here from (200, 110) to (150, 70). It ends at
    // the same input of OR1 as the wire from IN2.
    wire(view, gate, 0, either, 0);
    wire(view, either, 0, out, 0, {{280, 110}});
}

void textsAndOptions(GraphicsView &view)
{
    // The text has a line break, quotes, a tag, an entity that is already escaped and "]]>", which
    // would end a CDATA section in XML.
    GraphicsItem *text = block(view, "TXT", "TXT1", 50, 50, {{"TEXT", "Zeile 1\nZeile 2 ]]> \"zitiert\" <b>&amp;</b>"}});
    Q_UNUSED(text)
    GraphicsItem *timer = block(view, "TIMER", "TIMER1", 150, 50, {{"SEKUNDEN", "120"}});
    GraphicsItem *calc = block(view, "CALC", "CALC1", 250, 50, {{"TYPE", "3"}});
    GraphicsItem *value = block(view, "VALUE", "VALUE1", 50, 150);
    GraphicsItem *lcd = block(view, "LCD", "LCD1", 350, 50);
    wire(view, value, 0, calc, 0, {{120, 60}, {120, 160}});
    wire(view, timer, 0, calc, 1);
    // The corner equals the wire's own end at CALC1, (250 + 50, 50 + 10), so the last two points
    // added are the same.
    wire(view, calc, 0, lcd, 0, {{300, 60}});
}

void serviceBlocks(GraphicsView &view)
{
    // Only four of these six blocks are wired; MAIL1 and IRCP1 stand alone.
    GraphicsItem *gpio = block(view, "GPIO", "GPIO1", 50, 50);
    GraphicsItem *sound = block(view, "SOUND", "SOUND1", 200, 50);
    block(view, "MAIL", "MAIL1", 350, 50);
    block(view, "IRCP", "IRCP1", 50, 250);
    GraphicsItem *logger = block(view, "LOGGER", "LOGGER1", 200, 250);
    GraphicsItem *bus = block(view, "BUS-IN-II", "BUS-IN-II1", 350, 250);
    wire(view, gpio, 0, sound, 0);
    wire(view, bus, 1, logger, 0, {{330, 270}, {330, 300}});
}

// Blocks that change with time, so that a few steps do something.
void timeBlocks(GraphicsView &view)
{
    // Two chains run side by side: TAKT1 over DELAY1 and COUNT1 to LCD1, and IN1 over IMPULS1, FF1
    // and INV1 to OUT1. WEEKTIMER1 has no wire.
    GraphicsItem *clock = block(view, "TAKT", "TAKT1", 30, 40);
    GraphicsItem *in = block(view, "IN", "IN1", 30, 140);
    GraphicsItem *delay = block(view, "DELAY", "DELAY1", 130, 40);
    GraphicsItem *impulse = block(view, "IMPULS", "IMPULS1", 130, 140);
    GraphicsItem *count = block(view, "COUNT", "COUNT1", 230, 40);
    GraphicsItem *flip = block(view, "FF", "FF1", 230, 140);
    GraphicsItem *not_ = block(view, "INV", "INV1", 330, 40);
    GraphicsItem *out = block(view, "OUT", "OUT1", 430, 40);
    GraphicsItem *lcd = block(view, "LCD", "LCD1", 430, 140);
    block(view, "WEEKTIMER", "WEEKTIMER1", 30, 240);
    wire(view, clock, 0, delay, 0);
    wire(view, in, 0, impulse, 0);
    wire(view, delay, 0, count, 0);
    wire(view, impulse, 0, flip, 0);
    wire(view, count, 0, lcd, 0, {{400, 50}, {400, 150}});
    wire(view, flip, 0, not_, 0, {{310, 150}, {310, 50}});
    wire(view, not_, 0, out, 0);
}

// The selection's macro: all but the last block, so that its wire stays out.
void selectForMacro(GraphicsView &view)
{
    // Comparing i + 1 with the size selects nothing in a view of one item or none. With the five
    // blocks of gates, indexes 0 to 3 are selected.
    for (int i = 0; i + 1 < view.items.size(); ++i)
        view.items.at(i)->setSelected(true);
}

// Builds the diagram in a view of its own, saves it and returns the bytes of the file. The plain
// and scrambled seeds differ only in the file name passed here, so the name has to carry the right
// suffix. The bytes are read at once, which lets later calls reuse the same path.
QByteArray saved(const std::function<void(GraphicsView &)> &build, const QString &fileName, bool macro)
{
    GraphicsView view;
    build(view);
    if (macro)
        selectForMacro(view);
    view.save(fileName, true, macro);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("not written: %s", qPrintable(fileName));
    return file.readAll();
}

// Writes one seed, replacing an older one of the same name, and creates the folder if needed.
void writeSeed(const QString &folder, const QString &name, char first, const QByteArray &file)
{
    QDir().mkpath(folder);
    QFile seed(folder + QLatin1Char('/') + name);
    // The array is built with a length of 1, so that a first byte of 0 is written too; as a C
    // string it would be empty.
    if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate) || seed.write(QByteArray(1, first) + file) < 0)
        qFatal("cannot write %s", qPrintable(seed.fileName()));
    std::printf("%s\n", qPrintable(seed.fileName()));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzzseeds <corpus folder>\n");
        return 2;
    }
    initCreatorResources();
    QApplication app(argc, argv);
    // In test mode the standard paths lead to separate test locations, not to the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    PasswordStore::setKeyringEnabled(false);
    // The folder has to outlive every save below; it is removed with its contents when main
    // returns. The roots set next all point into it and not at the machine's own folders.
    QTemporaryDir work;
    SystemPaths::setConfigRoot(work.filePath("cfg"));
    SystemPaths::setUsbRoot(work.filePath("usb"));
    SystemPaths::setGpioRoot(work.filePath("gpio"));
    SystemPaths::setSoundPlayer(work.filePath("no-player"));
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    const QString plain = work.filePath("p.kvox");
    const QString scrambled = work.filePath("p.kvo");
    const QString macro = work.filePath("m.kvom");

    // Load: bit 0 the scrambled form, bits 1 and 2 a second merge as an import or a macro.
    const QString load = corpus + "/fuzz_diagramload";
    // The first byte has to fit the file behind it: bit 0 is set just where the scrambled name is
    // passed.
    writeSeed(load, "gates", 0, saved(gates, plain, false));
    writeSeed(load, "gates-import", 2, saved(gates, plain, false));
    writeSeed(load, "gates-macro", 4, saved(gates, plain, false));
    writeSeed(load, "gates-scrambled", 1, saved(gates, scrambled, false));
    writeSeed(load, "texts-options", 0, saved(textsAndOptions, plain, false));
    // 3 is bit 0 for the scrambled form plus bit 1 for the import.
    writeSeed(load, "texts-options-import", 3, saved(textsAndOptions, scrambled, false));
    writeSeed(load, "service-blocks", 0, saved(serviceBlocks, plain, false));

    // Macro drop: bit 0 the view holds the macro's blocks first, bit 1 a second drop.
    const QString drop = corpus + "/fuzz_macrodrop";
    writeSeed(drop, "gates-makro", 0, saved(gates, macro, true));
    writeSeed(drop, "gates-makro-twice", 2, saved(gates, macro, true));
    writeSeed(drop, "gates-makro-onto-itself", 1, saved(gates, macro, true));
    writeSeed(drop, "texts-makro-twice-onto-itself", 3, saved(textsAndOptions, macro, true));

    // Simulation: bit 0 the scrambled form, bits 1 to 5 the steps less one.
    const QString run = corpus + "/fuzz_simulation";
    // The step count less one is shifted past bit 0: 32 steps give 31 << 1 = 62, the largest count
    // five bits can hold.
    writeSeed(run, "time-blocks-32-steps", 31 << 1, saved(timeBlocks, plain, false));
    // 8 steps in the scrambled form give 7 << 1 = 14, and with bit 0 set 15.
    writeSeed(run, "time-blocks-scrambled-8-steps", (7 << 1) | 1, saved(timeBlocks, scrambled, false));
    writeSeed(run, "gates-16-steps", 15 << 1, saved(gates, plain, false));
    writeSeed(run, "texts-options-4-steps", 3 << 1, saved(textsAndOptions, plain, false));
    return 0;
}
