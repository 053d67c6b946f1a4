#pragma once

#include <QImage>
#include <QWidget>

// The narrow bar at the left edge of the main window: the picture "banner.jpg" from the program's
// folder (or "../share/zettra-reader" from there), a dark blue fill below it and the application's
// title written upwards. It is also a handle for moving the main window.
class CBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 30;
    static constexpr int IDS_MISSING = 104;

    // Reads the picture from strFolder (the program's folder when empty). A missing picture is
    // reported once; one that cannot be decoded is not.
    explicit CBanner(QWidget* pParent = nullptr, const QString& strFolder = QString(), int nScreenDepth = -1);

    bool IsPictureLoaded() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    QImage m_picture;
    QImage m_title;
};
