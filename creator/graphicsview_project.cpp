// Saving a diagram as a project document and loading one back.
#include "graphicsview.h"

#include "blockfactory.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsscene.h"
#include "link.h"
#include "logicmodul.h"
#include "passwordstore.h"
#include "port.h"
#include "projectfile.h"
#include "statedialog.h"
#include "version.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QSaveFile>
#include <QSet>

namespace {

void plainBox(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.exec();
}

// The whole file, unless it is longer than `limit`: a file longer than any
// project is refused before it is read.
bool readBounded(QFile &file, qint64 limit, QByteArray *bytes)
{
    // A sequential device has no usable size, so it is read up to one byte past the limit: with a
    // limit of 1000, getting 1001 bytes proves that the source is too long without reading the
    // rest.
    if (!file.isSequential() && file.size() > limit)
        return false;
    *bytes = file.isSequential() ? file.read(limit + 1) : file.readAll();
    return bytes->size() <= limit;
}

QString coordinate(double v)
{
    // Six significant digits: 1234.5678 is written as 1234.57, and from a million on the text
    // takes exponent form, such as 1.23457e+06.
    return QString::number(v, 'g', 6);
}

// Scene positions come from files: keep them where the scene can hold them.
int gridToScene(int grid)
{
    // The product is formed in 64 bits because a large grid value from a file times 10 would
    // overflow an int before the clamp could act. Grid 12 gives 120.
    return int(qBound<qint64>(-100000000, qint64(grid) * 10, 100000000));
}

void writeComponent(ProjectFile::Writer &out, const GraphicsItem *item)
{
    const LogicModul *block = item->modul;
    out.begin(QLatin1String("component"));
    out.textElement(QLatin1String("name"), block->name());
    out.textElement(QLatin1String("type"), block->typeName());
    // The inverse of gridToScene, with the remainder cut off: a block at y = 127 is stored as 12
    // and comes back at 120.
    out.textElement(QLatin1String("top"), QString::number(int(item->y()) / 10));
    out.textElement(QLatin1String("left"), QString::number(int(item->x()) / 10));
    out.begin(QLatin1String("variables"));
    static const char *const kindNames[] = {"STRING", "INT", "DOUBLE"};
    for (const OptionDescriptor *d : qAsConst(block->descriptors)) {
        out.begin(QLatin1String("variable"));
        out.textElement(QLatin1String("name"), d->key);
        // The kind indexes kindNames, so a value outside 0 to 2 must not reach the array; such a
        // variable is written without a type.
        if (d->kind >= 0 && d->kind <= 2)
            out.textElement(QLatin1String("type"), QString::fromLatin1(kindNames[d->kind]));
        out.textElement(QLatin1String("value"), block->option(d->key));
        out.end();
    }
    out.end();
    out.end();
}

// The index of the port among the block's inputs or outputs; -1 when it is
// not found before the first missing one.
template <typename PortAt>
int portIndex(const Port *port, PortAt portAt)
{
    // The lookup returning null is the only end mark, so portAt must give null just past the last
    // port.
    for (int k = 0; portAt(k); ++k) {
        if (portAt(k) == port)
            return k;
    }
    return -1;
}

void writeWire(ProjectFile::Writer &out, const Link *link, const LogicModul *from, const LogicModul *to)
{
    out.begin(QLatin1String("wire"));
    out.begin(QLatin1String("points"));
    // Corners go out from the highest index down to 0. load passes them to addPoint in file order,
    // between the input port's point and the output port's point, so the order here and there must
    // change together.
    for (int i = link->cornerCount() - 1; i >= 0; --i) {
        const QPointF corner = link->segments.at(i)->line().p2();
        out.emptyElement(QLatin1String("point"), {{QLatin1String("x"), coordinate(corner.x())},
                                                  {QLatin1String("y"), coordinate(corner.y())}});
    }
    out.end();
    out.textElement(QLatin1String("output"), from->name());
    out.textElement(QLatin1String("input"), to->name());
    // A port that is not found leaves its element out, so -1 never appears in a file.
    const int outputID = portIndex(link->source, [from](int k) { return from->output(k); });
    if (outputID >= 0)
        out.textElement(QLatin1String("outputID"), QString::number(outputID));
    const int inputID = portIndex(link->destination, [to](int k) { return to->input(k); });
    if (inputID >= 0)
        out.textElement(QLatin1String("inputID"), QString::number(inputID));
    out.end();
}

} // namespace

QDomNode GraphicsView::findNode(const QDomNodeList &nodes, const QString &tagName)
{
    return ProjectFile::findNode(nodes, tagName);
}

QDomElement GraphicsView::findElement(const QDomNodeList &nodes, const QString &tagName)
{
    return ProjectFile::findElement(nodes, tagName);
}

// The text is returned in every case, also when nothing is to be written or the write fails, so a
// caller can take the diagram or the selection as a string without touching a file.
QString GraphicsView::save(const QString &fileName, bool write, bool selectedOnly)
{
    StateDialog progress;
    progress.show();
    progress.setProgress(0);
    progress.setText(QStringLiteral("Projekt speichern"));

    // About 340 characters a block and 230 a wire in the written text.
    ProjectFile::Writer out(QStringLiteral("mydocument"), 512 + 340 * items.size() + 230 * links.size());
    out.begin(QLatin1String("kalvo"));
    out.textElement(QLatin1String("version"), QStringLiteral(KALVO_CREATOR_VERSION));

    out.begin(QLatin1String("options"));
    out.textElement(QLatin1String("KalvoVANT.IP"), config.host);
    out.textElement(QLatin1String("KalvoVANT.Port"), QString::number(config.port));
    out.textElement(QLatin1String("KalvoVANT.Username"), config.username);
    // The password stays out of every file; the keyring keeps it.
    out.textElement(QLatin1String("KalvoVANT.Password"), QString());
    out.end();

    const QList<QGraphicsItem *> selectedList = m_scene->selectedItems();
    // A set, because each block is looked up once and each wire up to twice.
    const QSet<QGraphicsItem *> selected(selectedList.cbegin(), selectedList.cend());
    out.begin(QLatin1String("components"));
    for (int i = 0; i < items.size(); ++i) {
        // Blocks fill the first half of the bar and wires the second: four blocks give 0, 12, 25
        // and 37. The division is inside the loop, so an empty list never divides by zero.
        progress.setProgress(50 * i / items.size());
        GraphicsItem *item = items.at(i);
        if (selectedOnly && !selected.contains(item))
            continue;
        writeComponent(out, item);
    }
    out.end();

    // The list and each entry in it share the tag name "wire"; only the nesting tells them apart.
    out.begin(QLatin1String("wire"));
    for (int j = 0; j < links.size(); ++j) {
        progress.setProgress(50 + 50 * j / links.size());
        Link *link = links.at(j);
        GraphicsItem *from = findItemByPort(link->source);
        GraphicsItem *to = findItemByPort(link->destination);
        if (!from || !to)
            continue;
        // Both ends must be selected, because load stops with a message at a wire whose block is
        // not in the diagram.
        if (selectedOnly && (!selected.contains(from) || !selected.contains(to)))
            continue;
        writeWire(out, link, from->modul, to->modul);
    }
    out.end();
    out.end();

    const QString &text = out.text();
    if (write) {
        qDebug() << "File saved";
        // Written aside and renamed, so a failed save leaves the old file whole.
        QSaveFile file(fileName);
        const bool saved = file.open(QIODevice::WriteOnly) &&
                           file.write(ProjectFile::encode(fileName, text)) >= 0 && file.commit();
        if (!saved) {
            progress.hide();
            plainBox(QStringLiteral("Kann die Datei ") + fileName + QStringLiteral(" nicht speichern!"));
        } else if (!selectedOnly) {
            // Saving a selection leaves the project's file name alone, and a full save takes the
            // new name only once the file is committed.
            projectFileName = fileName;
        }
    }
    return text;
}

void GraphicsView::open(const QString &fileName, bool replace, const QString &idSuffix)
{
    // A merge, such as a dropped macro, must not make its own file the target of the project.
    if (replace && idSuffix.isEmpty())
        projectFileName = fileName;
    qDebug() << "Open file Read Only!";
    QFile file(fileName);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || !readBounded(file, ProjectFile::maxFileBytes(fileName), &bytes)) {
        plainBox(QStringLiteral("Kann die Datei ") + fileName + QStringLiteral(" nicht öffnen!"));
        return;
    }
    file.close();
    // The file name takes part in decoding as it does in encoding on save, so both must be given
    // the real name.
    load(ProjectFile::decode(fileName, bytes), replace, idSuffix);
}

void GraphicsView::clearDiagram()
{
    // It may point to one of the items deleted below.
    pendingItem = nullptr;
    while (!items.isEmpty()) {
        // Taken out of the list before it is deleted, so the list never holds a dead pointer while
        // destructors and their handlers run. The links below follow the same rule.
        GraphicsItem *item = items.takeLast();
        m_scene->removeItem(item);
        delete item;
    }
    while (!links.isEmpty())
        delete links.takeLast();
    // setupScene works on m_scene, so the old scene is held here and deleted only after the setup.
    GraphicsScene *old = m_scene;
    setupScene();
    delete old;
}

void GraphicsView::load(const QString &xml, bool replace, const QString &idSuffix)
{
    StateDialog progress;
    progress.show();
    progress.setProgress(0);
    progress.setText(QStringLiteral("Projekt öffnen"));

    if (replace)
        clearDiagram();
    // Each loaded block is selected further down, so afterwards the selection is exactly what this
    // load brought in.
    m_scene->clearSelection();

    ProjectData project;
    if (!ProjectFile::parse(xml, &project)) {
        progress.hide();
        plainBox(QStringLiteral("XML-Syntax error!"));
        return;
    }

    const QString ownVersion = QStringLiteral(KALVO_CREATOR_VERSION);
    // A newer project is only announced; loading goes on after the message.
    if (project.version > ownVersion) {
        QMessageBox::information(this, QStringLiteral("Hinweis"),
                                 QStringLiteral("Die Logik wurde mit einer neueren Version erstellt.\nDaher kann es "
                                                "zu Fehlern kommen!\n\nDeine Version: ") +
                                     ownVersion + QStringLiteral("\nProjekt Version: ") + project.version,
                                 QMessageBox::Ok);
    }

    // An import or a macro keeps the project's own controller settings.
    if (replace) {
        config.host = project.host;
        config.port = project.port;
        config.username = project.username;
        // The lookup takes the whole config, so host, port and user name must be set before it.
        // save writes an empty password, which leads to the keyring; a password found in the file
        // takes precedence.
        config.password = project.password.isEmpty() ? PasswordStore::lookup(config) : project.password;
    }

    // The progress steps paint the progress window only; the view shows
    // the loaded diagram once, when the load ends or stops for a message.
    progress.holdRepaints(viewport());
    const int n = project.components.size();
    for (int i = 0; i < n; ++i) {
        progress.setProgress(50 * i / n);
        const ProjectComponent &c = project.components.at(i);
        // The suffix keeps merged ids apart from those in the diagram: with "MAKRO", a stored IN1
        // becomes IN1MAKRO even if an IN1 exists. The wires below add the same suffix to find
        // their blocks.
        const QString id = c.name + idSuffix;
        if (!isIdFree(id)) {
            progress.hide();
            plainBox(QStringLiteral("Fehler Object mit der ID \"") + id + QStringLiteral("\" bereits vorhanden!"));
            return;
        }
        LogicModul *block = createLogicModul(c.type, id, -1, -1);
        if (!block) {
            progress.hide();
            plainBox(QStringLiteral("Baustein kann nicht erstellt werden ") + c.type +
                     QStringLiteral(" womöglich nicht in dieser Version vorhanden!"));
            return;
        }
        GraphicsItem *item = createItem(block, id, gridToScene(c.left), gridToScene(c.top));
        item->setSelected(true);
        item->setVisible(true);
        // The options arrive after createItem, so the tooltip has to be built again once they are
        // set.
        for (const ProjectVariable &v : c.variables)
            block->setOption(v.name, v.value);
        item->updateToolTip();
    }

    // Wires come after all blocks because both ends are looked up by id.
    const int m = project.wires.size();
    for (int j = 0; j < m; ++j) {
        progress.setProgress(50 + 50 * j / m);
        const ProjectWire &w = project.wires.at(j);
        const QString outId = w.output + idSuffix;
        const QString inId = w.input + idSuffix;
        GraphicsItem *outItem = findItem(outId);
        GraphicsItem *inItem = findItem(inId);
        if (!outItem || !inItem) {
            progress.hide();
            plainBox(QStringLiteral("Eines dieser Elemente konnte nicht gefunden wernde: ") + outId +
                     QStringLiteral(", ") + inId);
            return;
        }
        Port *source = outItem->modul->output(w.outputID);
        Port *destination = inItem->modul->input(w.inputID);
        if (!source || !destination)
            return;
        auto *link = new Link(source, destination);
        connect(link, qOverload<Link *>(&Link::onDeleted), this, &GraphicsView::onDeleteLink);
        links.append(link);
        link->scene = m_scene;
        // The wire starts at the input's place on the left edge, 10 units per port: for a block at
        // (200, 100) and input 2 that is (200, 130).
        QPointF previous(int(inItem->x()), int(inItem->y() + 10 * w.inputID + 10));
        link->addPoint(previous);
        for (const ProjectPoint &p : w.points) {
            // A missing coordinate is taken from the point before, which keeps the segment
            // straight: after (200, 130), a point with only x = 150 becomes (150, 130).
            previous = QPointF(p.hasX ? p.x : previous.x(), p.hasY ? p.y : previous.y());
            link->addPoint(previous);
        }
        // Outputs sit 50 units right of the block's origin: output 0 of a block at (40, 60) is at
        // (90, 70).
        link->addPoint(QPointF(int(outItem->x() + 50), int(outItem->y() + 10 * w.outputID + 10)));
    }

    progress.hide();
    if (!idSuffix.isEmpty()) {
        // Only now, since the wires were matched by the suffixed ids. Blocks that were already in
        // the diagram are renumbered too, hence the message.
        renumberBlocks();
        plainBox(QStringLiteral("Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem "
                                "nächstem upload!"));
    }
    // Counts the whole diagram, including blocks that were there before a merge.
    plainBox(QStringLiteral("Anzahl Bausteine: ") + QString::number(items.size()));
}

// Every id is cleared first, so that no new id meets an old one on the way;
// the label and tooltip take only the final id, each built once.
void GraphicsView::renumberBlocks()
{
    for (GraphicsItem *item : qAsConst(items))
        item->modul->setName(QString());
    QMap<QString, int> counts;
    for (GraphicsItem *item : qAsConst(items)) {
        const QString type = item->modul->typeName();
        // A type not seen yet starts at 0, so numbering begins at 1 and follows list order: IN,
        // OUT, IN become IN1, OUT1, IN2.
        const int count = ++counts[type];
        item->setName(type + QString::number(count));
    }
}
