#pragma once
// The flasher's start form: it opens the flasher window at once and is seen
// only when the firmware list could not be read.
#include <QPushButton>
#include <QWidget>
#include <functional>

class TForm3;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // Makes a flasher window owned by the given start form.
    using FlasherFactory = std::function<TForm3 *(QWidget *owner)>;

    // FormCreate runs here: the flasher window is shown before this returns.
    explicit TForm2(QWidget *parent = nullptr, FlasherFactory makeFlasher = {});

    QPushButton *Button1 = nullptr;

public slots:
    void Button1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void OpenFlasher();

    FlasherFactory m_makeFlasher;
};
