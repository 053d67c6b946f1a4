/*
 * Builds the fixed-width bar at the left of the main window: the constructor loads the picture
 * once, and paintEvent draws it with a fill below and the title image on top. A left-button press
 * hands the window to the window system for moving, and a double-click toggles between maximized
 * and normal.
 */
#include "frames/CBanner.h"

#include "database/CMessageBox.h"
#include "frames/base/CDesign.h"
#include "resources/CImages.h"
#include "resources/CStringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace Qt::StringLiterals;

CBanner::CBanner(QWidget* pParent, const QString& strFolder, int nScreenDepth)
    : QWidget(pParent)
{
    setObjectName(u"Banner"_s);
    setFixedWidth(Width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Qt does not erase the background before painting, so paintEvent fills the bar itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // A negative depth asks CDesign for the depth of the screen.
    if (nScreenDepth < 0)
        nScreenDepth = CDesign::ScreenDepth();
    // A screen of few colours would only dither the picture; it gets the plain background.
    if (nScreenDepth >= 16) {
        const QString strDir = strFolder.isEmpty() ? QCoreApplication::applicationDirPath() : strFolder;
        const QString strName = u"banner.jpg"_s;
        // Beside the program, or in the package's data folder from there.
        QString strPath;
        // The program's own folder is tried first; the first place where the file exists wins.
        for (const QString& strPlace : {u"."_s, u"../share/zettra-reader"_s}) {
            const QString strCandidate = QDir(strDir).filePath(strPlace + u'/' + strName);
            if (QFileInfo::exists(strCandidate)) {
                strPath = strCandidate;
                break;
            }
        }
        if (strPath.isEmpty()) {
            // The picture stays null here, so paintEvent falls back to the plain fill.
            CMessageBox::Show(CStringTable::LoadString(IDS_MISSING).arg(strName), CMessageBox::EIcon::Stop);
        } else {
            QImageReader reader(strPath);
            // A file that cannot be decoded leaves a null image with no message.
            m_picture = reader.read();
        }
    }
    m_title = CImages::TitleImage();
}

QSize CBanner::sizeHint() const
{
    // The tall hint, together with the Expanding vertical policy, asks the layout for all the
    // height it can give.
    return {Width, 32767};
}

void CBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int nWidth = width();
    const int nHeight = height();
    if (!m_picture.isNull()) {
        const qreal rRatio = m_picture.devicePixelRatio();
        painter.drawImage(QPoint(0, 0), m_picture);
        // Divided by the device pixel ratio to get logical pixels: a 600-pixel-tall image at ratio
        // 2 covers 300, and the rest is filled.
        const int nPictureHeight = qRound(m_picture.height() / rRatio);
        if (nPictureHeight < nHeight)
            painter.fillRect(0, nPictureHeight, nWidth, nHeight - nPictureHeight, QColor(0, 0, 96));
    } else {
        painter.fillRect(rect(), QColor(0, 0, 64));
    }
    if (!m_title.isNull()) {
        // Centred, its bottom 7 pixels above the bar's bottom edge.
        painter.drawImage(QRect((nWidth - 20) >> 1, nHeight - 297, 20, 290), m_title);
    }
}

void CBanner::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        // The window handle can be null when the window has no native window yet.
        if (QWindow* pWindow = window()->windowHandle())
            pWindow->startSystemMove();
    }
}

void CBanner::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    QWidget* pFrame = window();
    if (pFrame->isMaximized())
        pFrame->showNormal();
    else
        pFrame->showMaximized();
}
