#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QFrame>
#include <QIcon>
#include <QStringList>

class Item;

// One of an item's three pictures: file name (no folder, no "project/"), the
// loaded icon, and whether it came from the project picture folder.
struct PictureRecord
{
    QString file;
    QIcon icon;
    bool fromProject = false;
};

// The property frame of one item: edits the item in the designer and holds the
// item's properties that are not geometry (pictures, texts, style, page link,
// port key), which it writes and reads as the item's component XML.
class FrameUpdater : public QFrame
{
    Q_OBJECT
public:
    FrameUpdater(Item *item, QWidget *parent = nullptr);
    ~FrameUpdater() override;

    virtual void save(QDomDocument doc, QDomElement component, QStringList *files);
    // The pictures the item uses, named as save() lists them for the package
    // whether or not they can be found or packed (a name with a folder in it).
    QStringList usedPictures() const;
    virtual void refresh();
    void load(const QDomNode &component);

    // State index: 0 active, 1 unknown (error), 2 inactive.
    QString stateText(int state) const;
    QIcon stateIcon(int state) const;
    // "Port\n(" + the bound port's name, or "Kein Port", + ")".
    QString portCaption() const;
    Item *item() const { return m_item; }

    PictureRecord image_active;
    PictureRecord image_inactive;
    PictureRecord image_unknown;
    QString text_active;
    QString text_inactive;
    QString text_error;
    QString page_id;
    bool bold = false;
    bool italic = false;
    int fontSize = 12;
    int color = 0xFFFFFF;
    bool inputsOnly = false;
    QString port;

protected slots:
    void on_pushButtonImgActive_clicked();
    void on_pushButtonImgInactive_clicked();
    void on_pushButtonImgError_clicked();
    void on_pushButtonSelectPort_clicked();
    void on_lineEditX_textEdited(const QString &text);
    void on_lineEditY_textEdited(const QString &text);
    void on_lineEditScale_textEdited(const QString &text);
    void on_lineEditWidth_textEdited(const QString &text);
    void on_lineEditHeight_textEdited(const QString &text);
    void on_lineEditText_textEdited(const QString &text);
    void on_lineEditTextInactive_textEdited(const QString &text);
    void on_lineEditTextError_textEdited(const QString &text);
    void on_spinBoxFontsize_valueChanged(int value);
    void on_checkBoxBold_toggled(bool checked);
    void on_checkBoxItalic_toggled(bool checked);
    void on_pushButtonColor_clicked();

protected:
    // Connects every slot on_<child>_<signal>() of the frame to that signal
    // of its form's child of that name, after setupUi. The forms do not
    // connect by name themselves: the slots are shared by all frames, and
    // each form has only some of the children.
    void connectFormSlots();

    Item *m_item;

private:
    // Reads the three pictures from their files for an item of that size.
    void findPictures(const QSize &shown);
    // After the item grew: reads its pictures again where they were decoded
    // smaller than it now shows them.
    void growPictures();
    void pickPicture(PictureRecord &record, bool active, bool logPick);
};
