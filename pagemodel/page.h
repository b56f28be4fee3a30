#pragma once

#include "pageview.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QGraphicsScene>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

class Item;
class Module;

// One page of a visualisation project: a scene of items shown by the page's
// view, with the page's name, id and background.
class Page : public QWidget
{
    Q_OBJECT
public:
    Page(QList<Module *> *modules, QList<Page *> *pages, QWidget *parent = nullptr);
    ~Page() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The openers set the id read from a file, and the tool tip with it.
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    // After an open: a page whose id is empty or taken by a page before it
    // gets a fresh id and tool tip, as a new page would, so a page link
    // names one page. A link to a taken id keeps reaching the first page.
    static void giveUniqueIds(const QList<Page *> &pages);

    QGraphicsScene *scene() const { return m_scene; }
    GraphicsView *view() { return &m_view; }
    QString backgroundFile() const { return m_backgroundFile; }
    QIcon backgroundIcon() const { return m_backgroundIcon; }
    bool backgroundFromProject() const { return m_backgroundFromProject; }
    // The page's items, topmost first.
    QList<Item *> items() const;

    Item *addItem(int kind);
    Item *addItemFromXml(const QDomNode &component);
    // Reads the components of a page element's "components" element. A page
    // is saved topmost item first, so the last component is added first and
    // the stacking order survives a save and reopen.
    QList<Item *> addItemsFromXml(const QDomElement &components);
    void save(QDomDocument doc, QDomElement parent, QStringList *files);
    // The pictures of the page and its items, named as save() lists them for
    // the package whether or not they can be found or packed.
    QStringList usedPictures() const;
    // Adds the items of a copied selection (the text copyItem puts on the
    // clipboard) and selects them; nothing for a text that does not parse.
    QList<Item *> pasteText(const QString &text);

    void setPortState(const QString &object, int port, bool output, double value);
    void lockItems();
    void setItemsLoaded();
    void clearSelection();
    void deselectAll();
    void moveSelected(int dy, int dx);
    void alignSelected(int mode);
    void keepItemInScene(Item *item);

    void setBackground(const QString &file);
    void selectBackground();
    void removeBackground();
    void showGrid(bool on);
    void setZoom(double zoom, double factor = 1.0);
    void setSceneSize(double zoom, int width, int height);
    void updateViewSize(double zoom);

signals:
    void selected(Item *itm);

public slots:
    void keyPressed(QKeyEvent *event);
    void selectionChanged();
    void itemMoved(Item *itm);
    void deleteItem();
    void copyItem();
    void pasteItem();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<Item *> selectedItems() const;
    void paintBackground(const QSize &size);
    // Reads the background from its file when the page shows it larger than
    // it was decoded (and the file has more to give).
    void fitBackground(const QSize &size);
    QString listedBackground() const;

    int m_width = 0;
    int m_height = 0;
    QGraphicsScene *m_scene;
    GraphicsView m_view;
    QList<Page *> *m_pages;
    QString m_name;
    QString m_id;
    QList<Module *> *m_modules;
    QString m_backgroundFile;
    QIcon m_backgroundIcon;
    // The file of the background in the project folder; empty when it has
    // none, or when the picker's empty preview is shown.
    QString m_backgroundPath;
    bool m_backgroundFromProject = false;
};
