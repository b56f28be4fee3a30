#pragma once
// The flasher window: the firmware list, the serial port, and the log of the
// programming tool's run.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "commportdriver.h"

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // FormCreate probes portCandidates (device paths) and lists those that
    // open. dir is the folder of the flasher's program file with a trailing
    // separator; the programming tool runs in its "tools/isp/".
    TForm3(QWidget *owner, const QStringList &portCandidates, const QString &dir);
    ~TForm3() override;

    // Replaces the rows of lbUpdate by the lines of a firmware list file.
    void LoadFirmwareList(const QString &fileName);

    QString Dir;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QComboBox *cb_Port = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QListWidget *lbUpdate = nullptr;
    QTimer *Timeri1 = nullptr;

    // Memo1's lines as a list of lines counts them: a final line break opens no line.
    int LogLineCount() const;

    void lbUpdateDrawItem(QPainter *painter, int Index, const QRect &Rect, bool selected) const;

public slots:
    void Button1Click();
    void Timeri1Timer();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate(const QStringList &portCandidates);
    bool FormCloseQuery();
    void Flash();
    void AppendLog(const QString &text);

    std::unique_ptr<TCommPortDriver> m_commPort;
};
