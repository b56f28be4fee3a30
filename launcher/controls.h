#pragma once
// The launcher's clickable picture and panel controls.
#include <QLabel>
#include <QPixmap>
#include <QWidget>

// A picture shown stretched into the control with its proportions kept.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);
    // Loads a picture resource; SVG pictures are drawn at the control's size.
    void LoadPicture(const QString &resource);
    const QPixmap &Picture() const { return m_picture; }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

// A coloured panel with a centred caption.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);

signals:
    void OnClick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
