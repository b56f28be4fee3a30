/*
 * Builds the window's pages from a project package and carries port states between the network
 * client and those pages. open() reads the document, unpacks the project's files, makes the client
 * and one hidden page for each page element, then shows the first and fixes the layout. From then
 * on onReceived() records each reported value in portStates and passes it to the pages, while
 * onChangePort() answers an item's signal by sending the opposite of the recorded state or by
 * switching the visible page. client is null after a refused login, so it is checked before use.
 */
#include "mainwindow.h"

#include "item.h"
#include "kalvomsgclient.h"
#include "kvofat.h"
#include "page.h"
#include "picturefolders.h"
#include "projectdocument.h"
#include "xmlutil.h"

#include <QApplication>
#include <QDebug>
#include <QDomDocument>
#include <QErrorMessage>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

// open() compares this with the package's Version header; a difference brings only a notice, and
// loading goes on.
const QString MainWindow::version = QStringLiteral("2.01c");

namespace {

// The toolkit's error window: not modal, it stays until the user closes it.
void showError(const QString &text)
{
    auto *box = new QErrorMessage;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->showMessage(text);
}

// The port number of a key part "OUT<n>"; false for anything else.
bool outputNumber(const QString &part, int *number)
{
    if (!part.startsWith(QLatin1String("OUT")) || part.size() == 3)
        return false;
    // toInt() alone would also take a sign or spaces, and isDigit() alone digits of other scripts,
    // hence both tests. OUT12 gives 12, while OUT-1 is refused.
    for (int i = 3; i < part.size(); ++i) {
        if (!part.at(i).isDigit() || part.at(i).unicode() > '9')
            return false;
    }
    bool ok = false;
    *number = part.mid(3).toInt(&ok, 10);
    return ok;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), form(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    resize(emptyWidth, emptyHeight);
    setAnimated(false);
    form->centralWidget = new QWidget(this);
    form->centralWidget->setObjectName(QStringLiteral("centralWidget"));
    form->centralWidget->setStyleSheet(QString());
    form->pushButton = new QPushButton(form->centralWidget);
    form->pushButton->setObjectName(QStringLiteral("pushButton"));
    form->pushButton->setGeometry(10, 10, 111, 71);
    setCentralWidget(form->centralWidget);
    setWindowTitle(QCoreApplication::translate("MainWindow", "Kalvo-VANT-Control"));
    form->pushButton->setText(QCoreApplication::translate("MainWindow", "Beenden"));
    // Connects on_pushButton_clicked() by the button's object name, so the names must be set
    // before this call.
    QMetaObject::connectSlotsByName(this);
}

MainWindow::~MainWindow()
{
    if (client)
        client->deleting = true;
    // The pages go with the central widget before their module lists.
    delete form->centralWidget;
    pages.clear();
    qDeleteAll(moduleLists);
    delete form;
}

// Sets the window's size as well as answering a change of it; open() also calls it directly, with
// null, once the page size is known. A resize event caused by setFixedSize() asks for the same
// size again, so the chain ends.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect();
    if (fullscreen)
        setGeometry(0, 0, screen.width(), screen.height());
    else if (pagex > 0 && pagey > 0)
        setFixedSize(pagex, pagey);
    else
        setFixedSize(emptyWidth, emptyHeight); // a window of no size is never shown

    for (Page *page : qAsConst(pages)) {
        page->setGeometry(0, 0, pagex, pagey);
        page->updateViewSize(1.0);
    }

    const int w = width();
    // The button is a square of a tenth of the width in the top right corner: at a width of 1024
    // its side is 102 and its x is 921.
    const int side = int(w * 0.1);
    const int x = int(w - w * 0.1);
    form->pushButton->setGeometry(x, 0, side, side);
    form->pushButton->setText(QCoreApplication::translate("MainWindow", "Exit"));
    // The pages are later siblings of the button and would otherwise cover it.
    form->pushButton->raise();

    if (event)
        QMainWindow::resizeEvent(event);
}

void MainWindow::on_pushButton_clicked()
{
    QApplication::closeAllWindows();
}

// Returns false only when the package cannot be read; later troubles are reported and loading goes
// on. It adds to pages and moduleLists without clearing them, so it expects a window that holds no
// project yet.
bool MainWindow::open(QString path)
{
    // A package whose document cannot be read is refused before anything of
    // the window or the picture folders changes.
    KVOFat package(nullptr);
    QDomDocument doc(QStringLiteral("KalvoVantDesignerFile"));
    if (!package.open(path, false) || !ProjectDocument::readPackage(package, &doc)) {
        showError(QString::fromUtf8("Datei kann nicht geöffnet werden!"));
        return false;
    }

    const QString fileVersion = package.header(QStringLiteral("Version"));
    if (fileVersion != version) {
        showError(QStringLiteral("Hinweis:\n Diese Datei wurde mit der Version \"") + fileVersion
                  + QStringLiteral("\" erstellt.\n\n Dies ist die Version \"") + version
                  + QString::fromUtf8("\"\n\nEinige Funktionen können sich verändert haben!"));
    }

    const QStringList refused = PictureFolders::unpackProject(package);
    if (!refused.isEmpty()) {
        QMessageBox box;
        box.setText(PictureFolders::unpackFailureText(refused));
        box.exec();
    }

    const QDomElement root = doc.documentElement();
    const QDomNodeList top = root.childNodes();

    pagex = ProjectDocument::pageSize(findElement(top, QStringLiteral("pagex")).text());
    pagey = ProjectDocument::pageSize(findElement(top, QStringLiteral("pagey")).text());

    // Only the first entry under Connections is used; without one, host, password and username
    // keep the values they had.
    const QDomNode connection = findNode(top, QStringLiteral("Connections")).firstChild();
    if (connection.isElement()) {
        const QDomNodeList fields = connection.childNodes();
        host = findElement(fields, QStringLiteral("host")).text();
        password = findElement(fields, QStringLiteral("password")).text();
        username = findElement(fields, QStringLiteral("username")).text();
    }

    client = new KalvoMsgClient(host, messagePort, true, true, username, password, this);
    connect(client, &KalvoMsgClient::received, this, &MainWindow::onReceived);
    connect(client, &KalvoMsgClient::loginRefused, this, &MainWindow::onLoginRefused);

    const QDomNodeList pageNodes = findNode(top, QStringLiteral("Pages")).childNodes();
    for (int i = 0; i < pageNodes.count(); ++i) {
        const QDomNode node = pageNodes.at(i);
        if (!node.isElement())
            continue;
        // The window owns this list and frees it in its destructor, after the page that uses it.
        auto *modules = new QList<Module *>;
        moduleLists.append(modules);
        auto *page = new Page(modules, &pages, nullptr);
        page->setParent(form->centralWidget);
        pages.append(page);
        page->setStyleSheet(QString());
        page->setSceneSize(1.0, pagex, pagey);

        const QDomNodeList fields = node.childNodes();
        page->setName(findElement(fields, QStringLiteral("name")).text());
        const QString id = findElement(fields, QStringLiteral("id")).text();
        page->setId(id);
        page->setToolTip(id);
        page->setBackground(findElement(fields, QStringLiteral("background")).text());

        // Items are made bottom first, so they stack as the designer showed them.
        const QList<Item *> items = page->addItemsFromXml(findElement(fields, QStringLiteral("components")));
        for (Item *item : items)
            connect(item, &Item::changePort, this, &MainWindow::onChangePort);

        page->clearSelection();
        page->lockItems();
        page->hide();
    }
    Page::giveUniqueIds(pages);
    doc.clear();

    for (Page *page : qAsConst(pages)) {
        page->setGeometry(form->centralWidget->geometry());
        page->updateViewSize(1.0);
        page->setItemsLoaded();
    }
    if (!pages.isEmpty())
        pages.first()->show();
    // Called by hand because the window may not be shown yet: it takes on the page size and puts
    // the button above the new pages.
    resizeEvent(nullptr);
    return true;
}

// The client would send the refused password again at every retry for the
// rest of the run, while the pages look live: it goes, and the user is told.
void MainWindow::onLoginRefused()
{
    if (!client)
        return;
    client->deleting = true;
    // Deleted later, because this slot can run inside a signal of the very same object; the null
    // pointer then keeps the destructor and onChangePort() away from it.
    client->deleteLater();
    client = nullptr;
    showError(QStringLiteral("Login an der MCU fehlgeschlagen!"));
}

void MainWindow::onReceived(QString object, int port, bool output, double value)
{
    // Object A1 with output 3 gives ITM_A1_OUT3, the form of key that onChangePort() takes apart
    // again.
    const QString key = QStringLiteral("ITM_") + object + QLatin1Char('_')
        + (output ? QStringLiteral("OUT") : QStringLiteral("IN")) + QString::number(port);
    portStates[key] = value != 0.0; // NaN counts as on
    for (Page *page : qAsConst(pages)) {
        qDebug() << object << port << output << value;
        page->setPortState(object, port, output, value);
    }
}

void MainWindow::onChangePort(QString portName)
{
    auto state = portStates.find(portName);
    if (state == portStates.end())
        state = portStates.insert(portName, false);
    // A port that has not reported yet counts as off, so 1 is sent. The stored state is not
    // flipped here but when onReceived() gets a new value; a second request before that sends the
    // same value again.
    const double value = state.value() ? 0.0 : 1.0;

    // The split yields at least one part even for an empty name, so first() is valid.
    const QStringList parts = portName.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.first() == QLatin1String("ITM")) {
        if (parts.size() < 3)
            return;
        qDebug() << "Send" << parts.at(1) << parts.at(2) << value;
        // Only outputs are switched: an input key would switch output 0 of the block.
        int number = 0;
        if (outputNumber(parts.at(2), &number) && client)
            client->sendPort(parts.at(1), number, true, value);
    } else if (parts.first() == QLatin1String("PAGE")) {
        if (parts.size() < 2)
            return;
        // All pages are hidden first, so that at most one is visible afterwards.
        for (Page *page : qAsConst(pages))
            page->hide();
        // Ids are unique once open; the first page of an id is the one shown.
        for (Page *page : qAsConst(pages)) {
            if (page->toolTip() == parts.at(1)) {
                page->show();
                page->setSceneSize(1.0, pagex, pagey);
                break;
            }
        }
    }
}
