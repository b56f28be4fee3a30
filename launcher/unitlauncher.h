#pragma once
// The launcher's window: one tile per task of setting up a system, a tile for
// the maker's web page and a panel that starts the PC viewer.
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "controls.h"

class TForm1 : public QWidget {
    Q_OBJECT
public:
    using PrivilegeCheck = bool (*)();

    // The privilege check runs in FormCreate, before the window is shown.
    explicit TForm1(QWidget *parent = nullptr, PrivilegeCheck privileged = nullptr);

    // Folder of the launcher's own program file with a trailing separator: the
    // programs are started from here, with it as their working directory.
    QString Dir;
    // The maker's web page.
    QString WebPageAddress;

    TImage *Image1 = nullptr;
    TImage *Image2 = nullptr;
    TImage *Image3 = nullptr;
    TImage *Image4 = nullptr;
    TImage *Image5 = nullptr;
    TImage *Image6 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    TPanel *PanelControl = nullptr;
    QFrame *Panel1 = nullptr;

public slots:
    void Image1Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void PanelControlClick();

private:
    void FormCreate(PrivilegeCheck privileged);
    void StartProgram(const QString &programFile, const QString &parameters);
    TImage *tile(const char *name, int left, int top, const QString &picture);
    QLabel *label(const char *name, int left, int top, const QString &text, const QColor &colour,
                  int pixelSize = 0, bool bold = false);
    QLabel *caption(const char *name, int left, int width, const QString &text);
};
