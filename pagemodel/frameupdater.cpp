/*
 * Holds the properties of one page item and moves them between the component XML, the item and the
 * form of the subclass. load() reads the fields, finds the pictures, places the item and ends in
 * refresh(); save() writes the fields back and lists the pictures for the package. An edit in the
 * form reaches a slot, which changes a field or the item and then calls the virtual refresh(). The
 * subclass must build its form before it calls connectFormSlots(). The frame does not own m_item,
 * which must stay valid as long as the frame is used.
 */
#include "frameupdater.h"

#include "item.h"
#include "picturefile.h"
#include "picturefolders.h"
#include "plainname.h"
#include "projectdocument.h"
#include "xmlutil.h"

#ifndef KALVO_PAGEMODEL_VIEWER
#include "dialogselecticon.h"
#include "dialogselectport.h"
#include "modules.h"
#endif

#include <QColorDialog>
#include <QMetaMethod>
#include <QDebug>
#include <QFileInfo>

namespace {

const char *NoIcon = ":/images/noicon";

// A text field read as a whole decimal integer; anything else is 0.
int toInteger(const QString &text)
{
    bool ok = false;
    // Text such as 12.5 or an emptied field gives 0, not its leading digits.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

QString textOf(const QDomNodeList &fields, const char *tag)
{
    return findElement(fields, QLatin1String(tag)).text();
}

// The file of a picture: in the project picture folder, else in the picture
// folder; empty when it is in neither. Names that are no plain file names
// have none.
QString pictureFile(const PictureRecord &record, bool *fromProject = nullptr)
{
    const QString plain = plainPictureName(record.file);
    if (plain.isEmpty())
        return QString();
    const QString inProject = PictureFolders::iconsProject() + QLatin1Char('/') + plain;
    const QString inFolder = PictureFolders::icons() + QLatin1Char('/') + plain;
    const bool inProjectFolder = QFileInfo::exists(inProject);
    // Left unwritten when the name is unusable, so a caller sets its own default first.
    if (fromProject)
        *fromProject = inProjectFolder;
    if (inProjectFolder)
        return inProject;
    return QFileInfo::exists(inFolder) ? inFolder : QString();
}

// Looks a picture up and decodes it no larger than the item shows it. A
// picture that is not there, does not read or is over the pixel budget shows
// the no-icon picture.
void findPicture(PictureRecord &record, const QSize &shown)
{
    // Reset first, so that both early returns leave a complete no-icon record instead of the
    // previous picture.
    record.fromProject = false;
    record.icon = QIcon(QLatin1String(NoIcon));
    bool fromProject = false;
    const QString path = pictureFile(record, &fromProject);
    if (path.isEmpty())
        return;
    const QIcon icon = PictureFile::itemIcon(path, shown);
    if (icon.isNull())
        return;
    record.icon = icon;
    record.fromProject = fromProject;
}

// The name under which a used picture is listed for the package; empty for a
// name that is no plain file name.
QString listedName(const PictureRecord &record)
{
    const QString plain = plainPictureName(record.file);
    return plain.isEmpty() ? QString() : QStringLiteral("icons/project/") + plain;
}

// Lists a used picture for the package. The package is filled from the project
// picture folder, so a picture found only in the picture folder is copied there
// first, and a picture that is in neither, or that is no usable picture, is
// left out.
void listPicture(const PictureRecord &record, QStringList *files)
{
    const QString name = listedName(record);
    // Without a list nothing is copied either: save() then only writes XML.
    if (name.isEmpty() || !files)
        return;
    if (files->contains(name))
        return;
    const QString plain = plainPictureName(record.file);
    const QString inProject = PictureFolders::iconsProject() + QLatin1Char('/') + plain;
    // The copy is tried only when the project folder lacks the file; if it fails, the name is not
    // listed.
    if (!QFileInfo::exists(inProject) && !PictureFolders::copyToProject(PictureFolders::icons(), plain))
        return;
    // Packing copies the file's bytes: a picture that is shown as missing
    // (over the pixel budget, unreadable) still travels with the project.
    files->append(name);
}

} // namespace

FrameUpdater::FrameUpdater(Item *item, QWidget *parent)
    : QFrame(parent), port(QLatin1String("")), m_item(item)
{
    for (PictureRecord *record : {&image_active, &image_inactive, &image_unknown}) {
        record->file = QLatin1String("");
        record->icon = QIcon(QLatin1String(NoIcon));
    }
}

FrameUpdater::~FrameUpdater() = default;

void FrameUpdater::connectFormSlots()
{
    // metaObject() is virtual, so when called from the subclass constructor it includes the slots
    // the subclass adds; methodCount() counts the inherited ones too.
    const QMetaObject *frameMeta = metaObject();
    const QList<QObject *> children = findChildren<QObject *>();
    for (int i = 0; i < frameMeta->methodCount(); ++i) {
        const QMetaMethod slot = frameMeta->method(i);
        const QByteArray signature = slot.methodSignature();
        if (slot.methodType() != QMetaMethod::Slot || !signature.startsWith("on_"))
            continue;
        // A slot whose child is not in this form finds no match and stays unconnected without a
        // message.
        for (QObject *child : children) {
            // For the child lineEditX the prefix is on_lineEditX_, and
            // on_lineEditX_textEdited(QString) leaves textEdited(QString) to look up as a signal.
            // The closing underscore keeps lineEditText from matching
            // on_lineEditTextInactive_textEdited(QString).
            const QByteArray prefix = "on_" + child->objectName().toLatin1() + '_';
            if (child->objectName().isEmpty() || !signature.startsWith(prefix))
                continue;
            // The signature must match in full, argument types included; -1 means the child has no
            // such signal, and the search goes on with the next child.
            const int signal = child->metaObject()->indexOfSignal(signature.mid(prefix.size()));
            if (signal >= 0) {
                connect(child, child->metaObject()->method(signal), this, slot);
                break;
            }
        }
    }
}

void FrameUpdater::refresh() {}

QString FrameUpdater::stateText(int state) const
{
    switch (state) {
    case 0: return text_active;
    case 1: return text_error;
    case 2: return text_inactive;
    default: return QStringLiteral("WRONG STATE");
    }
}

QIcon FrameUpdater::stateIcon(int state) const
{
    // The test is on the file name, not the icon: a state with no picture set falls back to the
    // active one, while a named picture that could not be read shows the no-icon picture.
    if (state == 1 && !image_unknown.file.isEmpty())
        return image_unknown.icon;
    if (state == 2 && !image_inactive.file.isEmpty())
        return image_inactive.icon;
    return image_active.icon;
}

QString FrameUpdater::portCaption() const
{
    const QString name = port.isEmpty() ? QStringLiteral("Kein Port") : m_item->portDisplayName(port);
    return QStringLiteral("Port\n(") + name + QLatin1Char(')');
}

void FrameUpdater::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    // Coordinates are cut to whole numbers, so 12.7 is stored as 12; load() reads integers only.
    appendElement(doc, component, QStringLiteral("x"), int(m_item->x()));
    appendElement(doc, component, QStringLiteral("y"), int(m_item->y()));
    appendElement(doc, component, QStringLiteral("w"), m_item->width());
    appendElement(doc, component, QStringLiteral("h"), m_item->height());
    appendElement(doc, component, QStringLiteral("image_active"), image_active.file);
    appendElement(doc, component, QStringLiteral("image_inactive"), image_inactive.file);
    appendElement(doc, component, QStringLiteral("image_unknown"), image_unknown.file);
    appendElement(doc, component, QStringLiteral("text_active"), text_active);
    appendElement(doc, component, QStringLiteral("text_inactive"), text_inactive);
    appendElement(doc, component, QStringLiteral("text_error"), text_error);
    appendElement(doc, component, QStringLiteral("text_bold"), QLatin1String(bold ? "1" : "0"));
    appendElement(doc, component, QStringLiteral("text_italic"), QLatin1String(italic ? "1" : "0"));
    // The colour is written in decimal: white, 0xFFFFFF, becomes 16777215.
    appendElement(doc, component, QStringLiteral("text_color"), QString::number(uint(color)));
    appendElement(doc, component, QStringLiteral("font_size"), fontSize);
    appendElement(doc, component, QStringLiteral("page_id"), page_id);
    // These calls may also copy a picture into the project folder, so saving with a file list can
    // write more than the XML.
    listPicture(image_active, files);
    listPicture(image_inactive, files);
    listPicture(image_unknown, files);
    appendElement(doc, component, QStringLiteral("port"), port);
}

QStringList FrameUpdater::usedPictures() const
{
    QStringList names;
    for (const PictureRecord *record : {&image_active, &image_inactive, &image_unknown}) {
        const QString name = usedPictureName(QStringLiteral("icons"), record->file);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void FrameUpdater::findPictures(const QSize &shown)
{
    findPicture(image_active, shown);
    findPicture(image_inactive, shown);
    findPicture(image_unknown, shown);
}

void FrameUpdater::growPictures()
{
    const QSize shown(m_item->width(), m_item->height());
    bool activeChanged = false;
    for (PictureRecord *record : {&image_active, &image_inactive, &image_unknown}) {
        const QString path = pictureFile(*record);
        const QList<QSize> decoded = record->icon.availableSizes();
        // Skips a picture without a file, and an icon that does not have exactly one decoded size
        // to compare with.
        if (path.isEmpty() || decoded.size() != 1)
            continue;
        const QSize needed = PictureFile::itemSize(PictureFile::storedSize(path), shown, PictureFile::isVector(path));
        // Reads again if either side is too small: with 64x64 decoded, a need of 100x64 is read
        // again, while a need of 32x32 keeps the larger icon.
        if (needed.width() <= decoded.first().width() && needed.height() <= decoded.first().height())
            continue;
        findPicture(*record, shown);
        activeChanged = activeChanged || record == &image_active;
    }
    // The item is given the active icon only; the other two reach the form through the refresh()
    // that the callers run next.
    if (activeChanged)
        m_item->setIcon(image_active.icon);
}

void FrameUpdater::load(const QDomNode &component)
{
    const QDomNodeList fields = component.childNodes();
    image_inactive.file = textOf(fields, "image_inactive");
    image_active.file = textOf(fields, "image_active");
    image_unknown.file = textOf(fields, "image_unknown");
    port = textOf(fields, "port");
    fontSize = ProjectDocument::bounded(toInteger(textOf(fields, "font_size")), 0, ProjectDocument::maxFontSize,
                                        "font size");
    text_active = textOf(fields, "text_active");
    text_inactive = textOf(fields, "text_inactive");
    text_error = textOf(fields, "text_error");
    color = toInteger(textOf(fields, "text_color"));
    bold = textOf(fields, "text_bold") == QLatin1String("1");
    italic = textOf(fields, "text_italic") == QLatin1String("1");

    // Places and sizes stay where the scene can draw them; a size of 0 or
    // less still becomes 1 in setSize.
    using ProjectDocument::bounded;
    using ProjectDocument::maxExtent;
    const int y = bounded(toInteger(textOf(fields, "y")), -maxExtent, maxExtent, "item y");
    const int x = bounded(toInteger(textOf(fields, "x")), -maxExtent, maxExtent, "item x");
    const int h = bounded(toInteger(textOf(fields, "h")), 0, maxExtent, "item height");
    const int w = bounded(toInteger(textOf(fields, "w")), 0, maxExtent, "item width");

    // The file names must be read by now. A width or height of 0 is raised to 1, the size
    // setSize() gives the item, so that the pictures are decoded for the size in use.
    findPictures(QSize(qMax(w, 1), qMax(h, 1)));
    m_item->setIcon(image_active.icon);
    m_item->setPosition(x, y);
    m_item->setSize(w, h);

    page_id = textOf(fields, "page_id");
    m_item->setToolTip(page_id);
    // Comes last because it shows what was set above; the page box, for one, picks its entry by
    // page_id.
    refresh();
}

void FrameUpdater::pickPicture(PictureRecord &record, bool active, bool logPick)
{
#ifdef KALVO_PAGEMODEL_VIEWER
    // The viewer has no picture picker.
    Q_UNUSED(record) Q_UNUSED(active) Q_UNUSED(logPick)
#else
    qDebug() << PictureFolders::icons();
    DialogSelectIcon dialog(PictureFolders::icons(), PictureFolders::iconsProject(), this);
    if (dialog.exec() == QDialog::Accepted) {
        if (logPick)
            qDebug() << "DSL ENDEN!";
        // Read before the prefix is removed: project/lamp.png gives true here and lamp.png as the
        // stored name.
        const bool fromProject = dialog.fileName.startsWith(QLatin1String("project/"));
        record.file = dialog.fileName;
        record.file.remove(QStringLiteral("project/"));
        if (!fromProject && !record.file.isEmpty())
            PictureFolders::copyToProject(PictureFolders::icons(), record.file);
        // The picked picture is read as the item shows it, not kept at the
        // picker's preview size.
        findPicture(record, QSize(m_item->width(), m_item->height()));
        // findPicture() looks in the project folder first and may have found the copy just made,
        // so the flag is set back to the folder the user picked from.
        record.fromProject = fromProject;
        if (active)
            m_item->setIcon(record.icon);
    }
    refresh();
#endif
}

void FrameUpdater::on_pushButtonImgActive_clicked()
{
    pickPicture(image_active, true, true);
}

void FrameUpdater::on_pushButtonImgInactive_clicked()
{
    pickPicture(image_inactive, false, true);
}

void FrameUpdater::on_pushButtonImgError_clicked()
{
    pickPicture(image_unknown, false, false);
}

void FrameUpdater::on_pushButtonSelectPort_clicked()
{
#ifndef KALVO_PAGEMODEL_VIEWER
    DialogSelectPort dialog(m_item->modules(), inputsOnly, nullptr);
    if (dialog.exec() == QDialog::Accepted) {
        // An accepted dialog has three outcomes: a port row gives its key, "Kein Port" clears the
        // binding, and a module row, which has no port, leaves it alone.
        if (pagemodel::Port *chosen = dialog.selectedPort())
            port = chosen->key();
        else if (dialog.noPortChosen)
            port = QLatin1String(""); // "Kein Port" removes the binding
    }
    refresh();
#endif
}

void FrameUpdater::on_lineEditX_textEdited(const QString &text)
{
    // textEdited comes from user edits only, so the setText() in refresh() does not call this slot
    // again. The other coordinate passes through int and loses any fraction.
    m_item->setPosition(toInteger(text), int(m_item->y()));
    refresh();
}

void FrameUpdater::on_lineEditY_textEdited(const QString &text)
{
    m_item->setPosition(int(m_item->x()), toInteger(text));
    refresh();
}

void FrameUpdater::on_lineEditScale_textEdited(const QString &text)
{
    // The field is in percent: 150 gives 1.5. The divisor is a double so that the fraction is
    // kept.
    m_item->setScale(toInteger(text) / 100.0);
    refresh();
}

void FrameUpdater::on_lineEditWidth_textEdited(const QString &text)
{
    m_item->setSize(toInteger(text), m_item->height());
    // Needs the new size, so it follows setSize(); refresh() comes after it to show any icon that
    // was read again.
    growPictures();
    refresh();
}

void FrameUpdater::on_lineEditHeight_textEdited(const QString &text)
{
    m_item->setSize(m_item->width(), toInteger(text));
    growPictures();
    refresh();
}

void FrameUpdater::on_lineEditText_textEdited(const QString &text)
{
    text_active = text;
    refresh();
}

void FrameUpdater::on_lineEditTextInactive_textEdited(const QString &text)
{
    text_inactive = text;
    refresh();
}

void FrameUpdater::on_lineEditTextError_textEdited(const QString &text)
{
    text_error = text;
    refresh();
}

void FrameUpdater::on_spinBoxFontsize_valueChanged(int value)
{
    // Also runs when refresh() changes the spin box; the repeated refresh() stops once the box
    // holds fontSize.
    fontSize = value;
    refresh();
}

void FrameUpdater::on_checkBoxBold_toggled(bool checked)
{
    bold = checked;
    refresh();
}

void FrameUpdater::on_checkBoxItalic_toggled(bool checked)
{
    italic = checked;
    refresh();
}

void FrameUpdater::on_pushButtonColor_clicked()
{
    // The alpha byte is set to full because color holds only red, green and blue.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(QRgb(0xFF000000u | uint(color))));
    // A cancelled dialog returns an invalid colour: the colour stays.
    if (chosen.isValid()) {
        // Packs one byte per channel: 255, 128, 0 gives 16711680 + 32768 + 0 = 16744448, or
        // 0xFF8000.
        color = chosen.red() * 65536 + chosen.green() * 256 + chosen.blue();
        qDebug() << "Color set to" << QString::number(uint(color), 16) << chosen.red() << chosen.green()
                 << chosen.blue();
    }
    refresh();
}
