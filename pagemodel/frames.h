#pragma once

#include "frameupdater.h"

// The property frames of the eight item kinds. Each builds its form (bound to
// the FrameUpdater slots by object name), writes its kind into the component
// XML and shows its item's values in its form.

namespace Ui {
class ItemPictureFrame;
class ItemStatePictureFrame;
class ItemButtonFrame;
class ItemStateButtonFrame;
class ItemTextFrame;
class ItemStateTextFrame;
class ItemADCTextFrame;
class ItemPageChangeFrame;
} // namespace Ui

// What the eight frames share: the form they own and the kind they write into
// the component XML. The form is built by each frame's own constructor, so that
// the slots of the frame itself are bound too.
template <class Form>
class ItemFrame : public FrameUpdater
{
public:
    ~ItemFrame() override;

    void save(QDomDocument doc, QDomElement component, QStringList *files) override;
    Form *form() const { return ui; }

protected:
    ItemFrame(Item *item, QWidget *parent, const char *type);

    Form *ui;

private:
    const char *m_type;
};

class ItemPictureFrame : public ItemFrame<Ui::ItemPictureFrame>
{
    Q_OBJECT
public:
    ItemPictureFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemStatePictureFrame : public ItemFrame<Ui::ItemStatePictureFrame>
{
    Q_OBJECT
public:
    ItemStatePictureFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemButtonFrame : public ItemFrame<Ui::ItemButtonFrame>
{
    Q_OBJECT
public:
    ItemButtonFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemStateButtonFrame : public ItemFrame<Ui::ItemStateButtonFrame>
{
    Q_OBJECT
public:
    ItemStateButtonFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemTextFrame : public ItemFrame<Ui::ItemTextFrame>
{
    Q_OBJECT
public:
    ItemTextFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemStateTextFrame : public ItemFrame<Ui::ItemStateTextFrame>
{
    Q_OBJECT
public:
    ItemStateTextFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemADCTextFrame : public ItemFrame<Ui::ItemADCTextFrame>
{
    Q_OBJECT
public:
    ItemADCTextFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;
};

class ItemPageChangeFrame : public ItemFrame<Ui::ItemPageChangeFrame>
{
    Q_OBJECT
public:
    ItemPageChangeFrame(Item *item, QWidget *parent = nullptr);

    void refresh() override;

private slots:
    void on_comboBoxPage_currentIndexChanged(int index);
};
