/*
 * Declares the layer over FrameUpdater that differs by item kind; the base holds the values and
 * handles most edits. It calls the virtual refresh() after a load or an edit, so an override has
 * to bring its whole form up to date. Each frame owns its form object, and the pointer from form()
 * stays the frame's.
 */
#pragma once

#include "frameupdater.h"

// The property frames of the eight item kinds. Each builds its form (bound to
// the FrameUpdater slots by object name), writes its kind into the component
// XML and shows its item's values in its form.

namespace Ui {
// Forward declarations are enough for the pointers below, so users of this header do not need the
// generated ui headers.
class ItemPictureFrame;
class ItemStatePictureFrame;
class ItemButtonFrame;
class ItemStateButtonFrame;
class ItemTextFrame;
class ItemStateTextFrame;
class ItemADCTextFrame;
class ItemPageChangeFrame;
} // namespace Ui

// Shows the active picture only and no port.
class ItemPictureFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemPictureFrame(Item *item, QWidget *parent = nullptr);
    ~ItemPictureFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemPictureFrame *form() const { return ui; }

private:
    Ui::ItemPictureFrame *ui;
};

class ItemStatePictureFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemStatePictureFrame(Item *item, QWidget *parent = nullptr);
    ~ItemStatePictureFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemStatePictureFrame *form() const { return ui; }

private:
    Ui::ItemStatePictureFrame *ui;
};

// Shows one picture and a port; the port dialog offers only IN modules.
class ItemButtonFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemButtonFrame(Item *item, QWidget *parent = nullptr);
    ~ItemButtonFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemButtonFrame *form() const { return ui; }

private:
    Ui::ItemButtonFrame *ui;
};

class ItemStateButtonFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemStateButtonFrame(Item *item, QWidget *parent = nullptr);
    ~ItemStateButtonFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemStateButtonFrame *form() const { return ui; }

private:
    Ui::ItemStateButtonFrame *ui;
};

// Shows a position but no width or height, and draws text_active on each refresh.
class ItemTextFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemTextFrame(Item *item, QWidget *parent = nullptr);
    ~ItemTextFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemTextFrame *form() const { return ui; }

private:
    Ui::ItemTextFrame *ui;
};

// Edits one text for each state, but refresh() draws the active one only.
class ItemStateTextFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemStateTextFrame(Item *item, QWidget *parent = nullptr);
    ~ItemStateTextFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemStateTextFrame *form() const { return ui; }

private:
    Ui::ItemStateTextFrame *ui;
};

// Takes its text from the item, so only position, style and port are shown here.
class ItemADCTextFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemADCTextFrame(Item *item, QWidget *parent = nullptr);
    ~ItemADCTextFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemADCTextFrame *form() const { return ui; }

private:
    Ui::ItemADCTextFrame *ui;
};

// The link is stored as the page's id; the name is only the label in the box.
class ItemPageChangeFrame : public FrameUpdater
{
    Q_OBJECT
public:
    ItemPageChangeFrame(Item *item, QWidget *parent = nullptr);
    ~ItemPageChangeFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    void refresh() override;
    Ui::ItemPageChangeFrame *form() const { return ui; }

private slots:
    // The name and argument list must fit the combo box and its signal, since connectFormSlots()
    // matches them as text.
    void on_comboBoxPage_currentIndexChanged(int index);

private:
    Ui::ItemPageChangeFrame *ui;
};
