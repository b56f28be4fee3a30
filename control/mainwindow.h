#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>

class KalvoMsgClient;
class Page;
class Module;
class QPushButton;
class QResizeEvent;

// The viewer's one window: the pages of a project package, locked, at the
// project's page size, with an exit button in the top-right corner. Clicks on
// items switch controller ports through the message server; port values from
// it update the items on every page.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static const quint16 defaultMessagePort = 64401;
    static const QString version;
    // The window's size while it has no page size (no project, or one
    // without a size): large enough to be shown and to hold the exit button.
    static const int emptyWidth = 400;
    static const int emptyHeight = 300;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the package at path into the window; false when it cannot be opened.
    bool open(QString path);

    bool fullscreen = false;
    // The controller's message server port; tests point it at a fake server.
    quint16 messagePort = defaultMessagePort;

    const QList<Page *> &pageList() const { return pages; }
    QString hostName() const { return host; }
    QString userName() const { return username; }
    bool hasPassword() const { return !password.isEmpty(); }
    int pageWidth() const { return pagex; }
    int pageHeight() const { return pagey; }
    const QMap<QString, bool> &portStateMap() const { return portStates; }
    KalvoMsgClient *messageClient() const { return client; }

    void resizeEvent(QResizeEvent *event) override;

public slots:
    void onReceived(QString object, int port, bool output, double value);
    void onChangePort(QString portName);
    void on_pushButton_clicked();
    void onLoginRefused();

private:
    struct Form
    {
        QWidget *centralWidget;
        QPushButton *pushButton;
    };

    Form *form;
    QList<Page *> pages;
    QString host;
    QString username;
    QString password;
    int pagex = 0;
    int pagey = 0;
    QMap<QString, bool> portStates;
    KalvoMsgClient *client = nullptr;
    // One empty module list per page: the viewer knows no controller modules.
    QList<QList<Module *> *> moduleLists;
};
