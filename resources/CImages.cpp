#include "resources/CImages.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QIcon Load(const QString& strName)
{
    const QString strPath = u":/images/"_s + strName + u".png"_s;
    return QFile::exists(strPath) ? QIcon(strPath) : QIcon();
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
    return QImage(u":/images/title.png"_s);
}

QIcon CImages::AppIcon()
{
    return Load(u"app"_s);
}
