#include "page.h"

#include "boundedxml.h"
#include "frameupdater.h"
#include "items.h"
#include "picturefile.h"
#include "picturefolders.h"
#include "plainname.h"
#include "xmlutil.h"

#ifndef KALVO_PAGEMODEL_VIEWER
#include "dialogselecticon.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

namespace {

const char IdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Page links name their target by id, so a new page never gets the id of a
// page of the project. The generator seeds itself from the system; a
// generator seeded by the time of day repeats its ids in every run.
QString newPageId(const QList<Page *> *pages)
{
    for (;;) {
        QString id;
        for (int i = 0; i < 16; ++i)
            id += QLatin1Char(IdAlphabet[QRandomGenerator::global()->bounded(36)]);
        const bool taken = pages && std::any_of(pages->cbegin(), pages->cend(),
                                                [&id](const Page *page) { return page->id() == id; });
        if (!taken)
            return id;
    }
}

Item *makeItem(int kind, QList<Module *> *modules, QList<Page *> *pages)
{
    switch (kind) {
    case 0: return new ItemPageChange(modules, pages);
    case 1: return new ItemPicture(modules, pages);
    case 2: return new ItemStatePicture(modules, pages);
    case 3: return new ItemButton(modules, pages);
    case 4: return new ItemStateButton(modules, pages);
    case 5: return new ItemText(modules, pages);
    case 6: return new ItemStateText(modules, pages);
    case 7: return new ItemADCText(modules, pages);
    default: return nullptr;
    }
}

int kindOfType(const QString &type)
{
    static const QStringList types = {"PageChange", "Picture", "StatePicture", "Button",
                                      "StateButton", "Text", "StateText", "ADCText", "Link"};
    return types.indexOf(type); // "Link" gives 8, which makes nothing
}

// The pages in existence. The pictures read for them belong to the project,
// and go when its last page does.
int livePages = 0;

} // namespace

Page::Page(QList<Module *> *modules, QList<Page *> *pages, QWidget *parent)
    : QWidget(parent), m_scene(nullptr), m_pages(pages), m_modules(modules)
{
    ++livePages;
    setVisible(true);
    m_scene = new QGraphicsScene(this);
    m_scene->setSceneRect(0, 0, 1, 1);
    m_view.setScene(m_scene);
#ifdef KALVO_PAGEMODEL_VIEWER
    // An operator panel: no border, no scroll bars.
    m_view.setGeometry(0, 0, 500, 500);
    setStyleSheet(QStringLiteral("border: 0px none;"));
    m_view.setStyleSheet(QStringLiteral("border: 0px none;"));
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
#else
    m_view.setGeometry(0, 6, 500, 500);
    setStyleSheet(QStringLiteral("border: 1px solid #EEEEEE;"));
    m_view.setStyleSheet(QStringLiteral("border: 1px solid #EEEEEE;"));
#endif
    m_view.setDragMode(QGraphicsView::RubberBandDrag);
    m_view.setParent(this);
    m_view.setVisible(true);
    connect(&m_view, &GraphicsView::keyPressed, this, &Page::keyPressed);

    m_id = newPageId(m_pages);
    m_name = QStringLiteral("Neue Seite");
    setToolTip(m_id);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &Page::selectionChanged);
}

void Page::giveUniqueIds(const QList<Page *> &pages)
{
    QSet<QString> seen;
    for (Page *page : pages) {
        if (page->m_id.isEmpty() || seen.contains(page->m_id)) {
            // The fresh id is new to every page, those read after this one too.
            page->m_id = newPageId(&pages);
            page->setToolTip(page->m_id);
        }
        seen.insert(page->m_id);
    }
}

Page::~Page()
{
    // The scene goes with the page's QObject part, after this object has
    // stopped being a Page: nothing of it may be called back then.
    m_scene->disconnect(this);
    for (Item *item : items())
        item->disconnect(this);
    if (--livePages == 0)
        PictureFile::release();
}

QList<Item *> Page::items() const
{
    QList<Item *> result;
    for (QGraphicsItem *graphicsItem : m_scene->items(Qt::DescendingOrder)) {
        if (Item *item = dynamic_cast<Item *>(graphicsItem))
            result.append(item);
    }
    return result;
}

QList<Item *> Page::selectedItems() const
{
    QList<Item *> result;
    for (QGraphicsItem *graphicsItem : m_scene->selectedItems()) {
        if (Item *item = dynamic_cast<Item *>(graphicsItem))
            result.append(item);
    }
    return result;
}

Item *Page::addItem(int kind)
{
    m_scene->clearSelection();
    Item *item = makeItem(kind, m_modules, m_pages);
    if (!item)
        return nullptr;
    item->setSelected(true);
    item->setPosition(10, 10);
    connect(item, &Item::itemMoved, this, &Page::itemMoved);
    m_scene->addItem(item);
    item->refreshFrame();
    return item;
}

Item *Page::addItemFromXml(const QDomNode &component)
{
    const int kind = kindOfType(findElement(component.childNodes(), QStringLiteral("type")).text());
    if (kind < 0)
        return nullptr;
    Item *item = addItem(kind);
    if (item)
        item->load(component);
    return item;
}

QList<Item *> Page::addItemsFromXml(const QDomElement &components)
{
    QList<Item *> made;
    const QDomNodeList nodes = components.childNodes();
    for (int i = nodes.count() - 1; i >= 0; --i) {
        if (Item *item = addItemFromXml(nodes.at(i)))
            made.prepend(item);
    }
    return made;
}

void Page::save(QDomDocument doc, QDomElement parent, QStringList *files)
{
    QDomElement page = appendElement(doc, parent, QStringLiteral("page"), QString());
    appendElement(doc, page, QStringLiteral("name"), m_name);
    appendElement(doc, page, QStringLiteral("id"), m_id);
    appendElement(doc, page, QStringLiteral("w"), 0);
    appendElement(doc, page, QStringLiteral("h"), 0);
    appendElement(doc, page, QStringLiteral("background"),
                  m_backgroundFile.isNull() ? QString(QLatin1String("")) : m_backgroundFile);
    QDomElement components = appendElement(doc, page, QStringLiteral("components"), QString());
    for (Item *item : items()) {
        QDomElement component = appendElement(doc, components, QStringLiteral("component"), QString());
        item->save(doc, component, files);
    }

    // Only a background that is in the project background folder can be packed.
    const QString name = listedBackground();
    if (name.isEmpty() || !files)
        return;
    if (files->contains(name))
        return;
    const QString plain = plainPictureName(m_backgroundFile);
    const QString inProject = PictureFolders::backgroundProject() + QLatin1Char('/') + plain;
    if (!QFileInfo::exists(inProject) && !PictureFolders::copyToProject(PictureFolders::background(), plain))
        return;
    // Packing copies the file's bytes: a background that is shown as missing
    // (over the pixel budget, unreadable) still travels with the project.
    files->append(name);
}

QString Page::listedBackground() const
{
    const QString plain = plainPictureName(m_backgroundFile);
    return plain.isEmpty() ? QString() : QStringLiteral("background/project/") + plain;
}

QStringList Page::usedPictures() const
{
    QStringList names;
    const QString background = usedPictureName(QStringLiteral("background"), m_backgroundFile);
    if (!background.isEmpty())
        names.append(background);
    for (const Item *item : items()) {
        if (const FrameUpdater *frame = item->frame())
            names += frame->usedPictures();
    }
    return names;
}

void Page::setPortState(const QString &object, int port, bool output, double value)
{
    const QString key = QStringLiteral("ITM_") + object + QLatin1Char('_')
                        + QLatin1String(output ? "OUT" : "IN") + QString::number(port);
    for (Item *item : items()) {
        if (item->frame() && !item->frame()->port.isEmpty() && item->frame()->port == key)
            item->setState(value);
    }
}

void Page::lockItems()
{
    for (Item *item : items()) {
        item->setSelected(false);
        item->setFlag(QGraphicsItem::ItemIsMovable, false);
        item->setFlag(QGraphicsItem::ItemIsFocusable, false);
        item->setFlag(QGraphicsItem::ItemIsSelectable, false);
    }
    m_view.setDragMode(QGraphicsView::NoDrag);
}

void Page::setItemsLoaded()
{
    for (Item *item : items())
        item->setLoaded(true);
}

void Page::clearSelection()
{
    m_scene->clearSelection();
}

void Page::deselectAll()
{
    m_scene->clearSelection();
    for (Item *item : items())
        item->hideFrame();
}

void Page::moveSelected(int dy, int dx)
{
    const int step = qMax(qAbs(dy), qAbs(dx));
    if (step == 0)
        return;
    for (Item *item : selectedItems()) {
        const int x = int(item->x());
        const int y = int(item->y());
        // A move by 10 first snaps down (towards 0) to the 10-pixel grid.
        item->setPosition(x - x % step + dx, y - y % step + dy);
        item->refreshFrame();
        itemMoved(item);
    }
}

void Page::alignSelected(int mode)
{
    const QList<Item *> selection = selectedItems();
    if (selection.isEmpty())
        return;
    const QPointF first = selection.first()->pos();
    for (Item *item : selection) {
        switch (mode) {
        case 0: item->setX(first.x()); break;
        case 1: item->setY(first.y()); break;
        case 5: {
            const int x = int(item->x());
            const int y = int(item->y());
            item->setPos(x - x % 10, y - y % 10);
            break;
        }
        default: break;
        }
    }
}

void Page::keepItemInScene(Item *item)
{
    const int x = int(item->x());
    const int y = int(item->y());
    // The drawn picture; the selection margin of the bounding rectangle does not count.
    const int w = int(item->shownSize().width() * item->scale());
    const int h = int(item->shownSize().height() * item->scale());
    const int limitX = int(m_scene->sceneRect().width()) + 2;
    const int limitY = int(m_scene->sceneRect().height()) + 2;

    // Right and bottom edges inside the limit, then left and top edges at 0 or
    // more: for an item larger than the scene the left and top edges win, and
    // the place is found in one go, so the moves it causes end.
    int newX = x + w >= limitX ? limitX - w - 1 : x;
    if (newX < 0)
        newX = 0;
    int newY = y + h >= limitY ? limitY - h - 1 : y;
    if (newY < 0)
        newY = 0;
    if (newX != x || newY != y)
        item->setPosition(newX, newY);
}

void Page::itemMoved(Item *)
{
    for (Item *item : items())
        keepItemInScene(item);
}

void Page::selectionChanged()
{
    for (Item *item : items())
        item->hideFrame();
    const QList<Item *> selection = selectedItems();
    emit selected(selection.size() == 1 ? selection.first() : nullptr);
}

void Page::deleteItem()
{
    const QList<Item *> selection = selectedItems();
    for (int i = selection.size() - 1; i >= 0; --i) {
        m_scene->removeItem(selection.at(i));
        delete selection.at(i);
    }
    m_scene->clearSelection();
}

void Page::copyItem()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KalvoVantDesignerProject"));
    doc.appendChild(root);
    for (Item *item : selectedItems()) {
        QDomElement element = appendElement(doc, root, QStringLiteral("item"), QString());
        item->save(doc, element, nullptr);
    }
    QApplication::clipboard()->setText(doc.toString(1));
}

void Page::pasteItem()
{
    pasteText(QApplication::clipboard()->text());
}

QList<Item *> Page::pasteText(const QString &text)
{
    QDomDocument doc;
    QList<Item *> made;
    if (!BoundedXml::setContent(doc, text))
        return made;
    const QDomNodeList nodes = doc.documentElement().childNodes();
    for (int i = 0; i < nodes.count(); ++i) {
        if (Item *item = addItemFromXml(nodes.at(i)))
            made.append(item);
    }
    // Pasted items take page choices in their frames like items added by hand.
    for (Item *item : made) {
        item->setLoaded(true);
        item->setSelected(true);
    }
    return made;
}

void Page::keyPressed(QKeyEvent *event)
{
    keyPressEvent(event);
}

void Page::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int step = ctrl ? 1 : 10;
    switch (event->key()) {
    case Qt::Key_C: if (ctrl) copyItem(); break;
    case Qt::Key_X:
        if (ctrl) {
            copyItem();
            deleteItem();
        }
        break;
    case Qt::Key_V: if (ctrl) pasteItem(); break;
    case Qt::Key_Delete: deleteItem(); break;
    case Qt::Key_Up: moveSelected(-step, 0); break;
    case Qt::Key_Down: moveSelected(step, 0); break;
    case Qt::Key_Left: moveSelected(0, -step); break;
    case Qt::Key_Right: moveSelected(0, step); break;
    default: break;
    }
}

void Page::paintBackground(const QSize &size)
{
    fitBackground(size);
    if (m_backgroundIcon.isNull())
        m_scene->setBackgroundBrush(Qt::NoBrush);
    else
        m_scene->setBackgroundBrush(QBrush(m_backgroundIcon.pixmap(size)));
}

void Page::fitBackground(const QSize &size)
{
    // A page of no size shows nothing of its background.
    if (m_backgroundPath.isEmpty() || size.isEmpty())
        return;
    const QList<QSize> decoded = m_backgroundIcon.availableSizes();
    if (!decoded.isEmpty()) {
        const QSize needed = PictureFile::fittedSize(PictureFile::storedSize(m_backgroundPath), size);
        if (decoded.first().width() >= needed.width() && decoded.first().height() >= needed.height())
            return;
    }
    const QPixmap picture = PictureFile::fittedPicture(m_backgroundPath, size);
    m_backgroundIcon = picture.isNull() ? QIcon() : QIcon(picture);
}

void Page::setBackground(const QString &file)
{
    const QString plain = plainPictureName(file);
    // A page without a background has none: no placeholder picture. The
    // picture is read when it is painted, at the size of the page.
    m_backgroundIcon = QIcon();
    m_backgroundPath = plain.isEmpty() ? QString() : PictureFolders::backgroundProject() + QLatin1Char('/') + plain;
    m_backgroundFromProject = file.startsWith(QLatin1String("project/"));
    m_backgroundFile = file;
    m_backgroundFile.remove(QStringLiteral("project/"));
    paintBackground(m_scene->sceneRect().size().toSize());
}

void Page::selectBackground()
{
#ifndef KALVO_PAGEMODEL_VIEWER
    DialogSelectIcon dialog(PictureFolders::background(), PictureFolders::backgroundProject(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = dialog.fileName;
    if (file.isEmpty()) {
        // Nothing was clicked: the page shows the picker's empty preview.
        removeBackground();
        m_backgroundIcon = dialog.icon();
        paintBackground(m_scene->sceneRect().size().toSize());
        return;
    }
    const QString plain = plainPictureName(QString(file).remove(QStringLiteral("project/")));
    if (!file.startsWith(QLatin1String("project/")) && !plain.isEmpty())
        PictureFolders::copyToProject(PictureFolders::background(), plain);
    // The picked picture is read from the project folder at the page's size,
    // as an opened page reads it, not kept at the picker's preview size.
    setBackground(file);
#endif
}

void Page::removeBackground()
{
    m_scene->setBackgroundBrush(Qt::NoBrush);
    m_backgroundIcon = QIcon();
    m_backgroundPath.clear();
    m_backgroundFile.clear();
    m_backgroundFromProject = false;
}

void Page::showGrid(bool on)
{
    if (on)
        m_scene->setBackgroundBrush(QBrush(QPixmap(QStringLiteral(":/images/grid"))));
    else
        paintBackground(m_view.size());
}

void Page::setZoom(double zoom, double)
{
    m_view.resetTransform();
    m_view.scale(zoom, zoom);
    updateViewSize(zoom);
}

void Page::setSceneSize(double zoom, int width, int height)
{
    m_scene->setSceneRect(0, 0, width, height);
    updateViewSize(zoom);
}

void Page::updateViewSize(double zoom)
{
    const QRectF scene = m_scene->sceneRect();
    m_view.setFixedSize(qMin(int(zoom * scene.width() + 5), this->width()),
                        qMin(int(zoom * scene.height() + 5), this->height() - 8));
    paintBackground(scene.size().toSize());
}
