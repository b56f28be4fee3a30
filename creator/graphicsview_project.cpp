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

QString coordinate(double v)
{
    return QString::number(v, 'g', 6);
}

// Scene positions come from files: keep them where the scene can hold them.
int gridToScene(int grid)
{
    return int(qBound<qint64>(-100000000, qint64(grid) * 10, 100000000));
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

QString GraphicsView::save(const QString &fileName, bool write, bool selectedOnly)
{
    StateDialog progress;
    progress.show();
    progress.setProgress(0);
    progress.setText(QStringLiteral("Projekt speichern"));

    QDomDocument doc(QStringLiteral("mydocument"));
    QDomElement root = doc.createElement(QStringLiteral("kalvo"));
    doc.appendChild(root);
    appendTextElement(doc, root, QStringLiteral("version"), QStringLiteral(KALVO_CREATOR_VERSION));

    QDomElement options = doc.createElement(QStringLiteral("options"));
    root.appendChild(options);
    appendTextElement(doc, options, QStringLiteral("KalvoVANT.IP"), config.host);
    appendTextElement(doc, options, QStringLiteral("KalvoVANT.Port"), QString::number(config.port));
    appendTextElement(doc, options, QStringLiteral("KalvoVANT.Username"), config.username);
    // The password stays out of every file; the keyring keeps it.
    appendTextElement(doc, options, QStringLiteral("KalvoVANT.Password"), QString());

    const QList<QGraphicsItem *> selectedList = m_scene->selectedItems();
    const QSet<QGraphicsItem *> selected(selectedList.cbegin(), selectedList.cend());
    QDomElement components = doc.createElement(QStringLiteral("components"));
    root.appendChild(components);
    for (int i = 0; i < items.size(); ++i) {
        progress.setProgress(50 * i / items.size());
        GraphicsItem *item = items.at(i);
        if (selectedOnly && !selected.contains(item))
            continue;
        LogicModul *block = item->modul;
        QDomElement component = doc.createElement(QStringLiteral("component"));
        components.appendChild(component);
        appendTextElement(doc, component, QStringLiteral("name"), block->name());
        appendTextElement(doc, component, QStringLiteral("type"), block->typeName());
        appendTextElement(doc, component, QStringLiteral("top"), QString::number(int(item->y()) / 10));
        appendTextElement(doc, component, QStringLiteral("left"), QString::number(int(item->x()) / 10));
        QDomElement variables = doc.createElement(QStringLiteral("variables"));
        component.appendChild(variables);
        for (const OptionDescriptor *d : qAsConst(block->descriptors)) {
            QDomElement variable = doc.createElement(QStringLiteral("variable"));
            variables.appendChild(variable);
            appendTextElement(doc, variable, QStringLiteral("name"), d->key);
            static const char *const kindNames[] = {"STRING", "INT", "DOUBLE"};
            if (d->kind >= 0 && d->kind <= 2)
                appendTextElement(doc, variable, QStringLiteral("type"), QString::fromLatin1(kindNames[d->kind]));
            appendTextElement(doc, variable, QStringLiteral("value"), block->option(d->key));
        }
    }

    QDomElement wires = doc.createElement(QStringLiteral("wire"));
    root.appendChild(wires);
    for (int j = 0; j < links.size(); ++j) {
        progress.setProgress(50 + 50 * j / links.size());
        Link *link = links.at(j);
        GraphicsItem *from = findItemByPort(link->source);
        GraphicsItem *to = findItemByPort(link->destination);
        if (!from || !to)
            continue;
        if (selectedOnly && (!selected.contains(from) || !selected.contains(to)))
            continue;
        QDomElement wire = doc.createElement(QStringLiteral("wire"));
        wires.appendChild(wire);
        QDomElement points = doc.createElement(QStringLiteral("points"));
        wire.appendChild(points);
        appendTextElement(doc, wire, QStringLiteral("output"), from->modul->name());
        appendTextElement(doc, wire, QStringLiteral("input"), to->modul->name());
        for (int k = 0; from->modul->output(k); ++k) {
            if (from->modul->output(k) == link->source) {
                appendTextElement(doc, wire, QStringLiteral("outputID"), QString::number(k));
                break;
            }
        }
        for (int k = 0; to->modul->input(k); ++k) {
            if (to->modul->input(k) == link->destination) {
                appendTextElement(doc, wire, QStringLiteral("inputID"), QString::number(k));
                break;
            }
        }
        for (int i = link->cornerCount() - 1; i >= 0; --i) {
            const QPointF corner = link->segments.at(i)->line().p2();
            QDomElement point = doc.createElement(QStringLiteral("point"));
            point.setAttribute(QStringLiteral("x"), coordinate(corner.x()));
            point.setAttribute(QStringLiteral("y"), coordinate(corner.y()));
            points.appendChild(point);
        }
    }

    const QString text = ProjectFile::serialize(doc);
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
            projectFileName = fileName;
        }
    }
    return text;
}

void GraphicsView::open(const QString &fileName, bool replace, const QString &idSuffix)
{
    if (replace && idSuffix.isEmpty())
        projectFileName = fileName;
    qDebug() << "Open file Read Only!";
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        plainBox(QStringLiteral("Kann die Datei ") + fileName + QStringLiteral(" nicht öffnen!"));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    load(ProjectFile::decode(fileName, bytes), replace, idSuffix);
}

void GraphicsView::clearDiagram()
{
    pendingItem = nullptr;
    while (!items.isEmpty()) {
        GraphicsItem *item = items.takeLast();
        m_scene->removeItem(item);
        delete item;
    }
    while (!links.isEmpty())
        delete links.takeLast();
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
    m_scene->clearSelection();

    ProjectData project;
    if (!ProjectFile::parse(xml, &project)) {
        progress.hide();
        plainBox(QStringLiteral("XML-Syntax error!"));
        return;
    }

    const QString ownVersion = QStringLiteral(KALVO_CREATOR_VERSION);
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
        config.password = project.password.isEmpty() ? PasswordStore::lookup(config) : project.password;
    }

    const int n = project.components.size();
    for (int i = 0; i < n; ++i) {
        progress.setProgress(50 * i / n);
        const ProjectComponent &c = project.components.at(i);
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
        for (const ProjectVariable &v : c.variables)
            block->setOption(v.name, v.value);
        item->updateToolTip();
    }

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
        QPointF previous(int(inItem->x()), int(inItem->y() + 10 * w.inputID + 10));
        link->addPoint(previous);
        for (const ProjectPoint &p : w.points) {
            previous = QPointF(p.hasX ? p.x : previous.x(), p.hasY ? p.y : previous.y());
            link->addPoint(previous);
        }
        link->addPoint(QPointF(int(outItem->x() + 50), int(outItem->y() + 10 * w.outputID + 10)));
    }

    progress.hide();
    if (!idSuffix.isEmpty()) {
        renumberBlocks();
        plainBox(QStringLiteral("Baustein ID's wurden angepasst. Bitte Designer verknüpfungen überprüfen nach dem "
                                "nächstem upload!"));
    }
    plainBox(QStringLiteral("Anzahl Bausteine: ") + QString::number(items.size()));
}

void GraphicsView::renumberBlocks()
{
    for (GraphicsItem *item : qAsConst(items))
        item->setName(QString());
    QMap<QString, int> counts;
    for (GraphicsItem *item : qAsConst(items)) {
        const QString type = item->modul->typeName();
        const int count = ++counts[type];
        item->setName(type + QString::number(count));
    }
}
