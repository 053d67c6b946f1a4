#include "resources/CImages.h"

#include <QFile>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

QIcon Load(const QString& strName)
{
    const QString strPath = u":/images/"_s + strName + u".png"_s;
    if (!QFile::exists(strPath))
        return {};
    QIcon icon(strPath);
    // The double-size drawing serves both high-DPI screens and the large icon views, so it goes in as
    // a 32-pixel image of its own rather than as a 16-pixel one at ratio 2.
    QPixmap doubleSize(u":/images/"_s + strName + u"@2x.png"_s);
    if (!doubleSize.isNull()) {
        doubleSize.setDevicePixelRatio(1.0);
        icon.addPixmap(doubleSize);
    }
    return icon;
}

} // namespace

QIcon CImages::CommandIcon(int nCommandId)
{
    return Load(u"cmd%1"_s.arg(nCommandId));
}

QIcon CImages::PaneIcon(int nPaneId)
{
    return Load(u"pane%1"_s.arg(nPaneId));
}

QIcon CImages::EntryImage(int nIndex)
{
    return Load(u"entry%1"_s.arg(nIndex, 2, 10, QChar(u'0')));
}

QImage CImages::TitleImage()
{
    // Drawn at double size so that it stays sharp on high-DPI screens.
    QImage image(u":/images/title@2x.png"_s);
    if (image.isNull())
        return QImage(u":/images/title.png"_s);
    image.setDevicePixelRatio(2.0);
    return image;
}

QIcon CImages::AppIcon()
{
    return Load(u"app"_s);
}
