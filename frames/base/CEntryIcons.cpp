/*
 * Builds the icons for item views from the entry images and keeps each one in a static hash, so a
 * later call with the same images and overlay flag returns the stored icon. Every size the normal
 * image offers goes into Normal mode, those of a valid selected image into Selected mode, with the
 * paper clip painted over each pixmap when asked. TreeIcon and ListIcon take these arguments from
 * an entry.
 */
#include "frames/base/CEntryIcons.h"

#include "database/CEntry.h"
#include "resources/CImages.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap WithOverlay(QPixmap base, const QIcon& overlay)
{
    if (base.isNull() || overlay.isNull())
        return base;
    const QSize size = base.deviceIndependentSize().toSize();
    const QPixmap mark = overlay.pixmap(size, base.devicePixelRatio());
    QPainter painter(&base);
    painter.drawPixmap(QRect(QPoint(0, 0), size), mark);
    return base;
}

void AddSizes(QIcon& icon, const QIcon& image, QIcon::Mode mode, bool bOverlay)
{
    static const QIcon overlay = CImages::EntryImage(CEntryIcons::OverlayAttachment);
    for (const QSize& size : image.availableSizes()) {
        QPixmap pixmap = image.pixmap(size, 1.0);
        icon.addPixmap(bOverlay ? WithOverlay(pixmap, overlay) : pixmap, mode);
    }
}

bool ValidImage(int n)
{
    return n >= 0 && n < CImages::EntryImageCount;
}

} // namespace

QIcon CEntryIcons::Icon(int nNormalImage, int nSelectedImage, bool bOverlay)
{
    if (!ValidImage(nNormalImage))
        return {};
    static QHash<int, QIcon> cache;
    // An invalid selected image counts as 15. For example, normal 3, selected 5 and overlay give
    // (3 * 16 + 5) * 2 + 1 = 107.
    const int nKey = (nNormalImage * 16 + (ValidImage(nSelectedImage) ? nSelectedImage : 15)) * 2 + int(bOverlay);
    auto it = cache.constFind(nKey);
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    AddSizes(icon, CImages::EntryImage(nNormalImage), QIcon::Normal, bOverlay);
    if (ValidImage(nSelectedImage))
        AddSizes(icon, CImages::EntryImage(nSelectedImage), QIcon::Selected, bOverlay);
    cache.insert(nKey, icon);
    return icon;
}

QIcon CEntryIcons::TreeIcon(const CEntry& entry, bool bExpanded)
{
    return Icon(entry.GetImage(false, bExpanded), entry.GetImage(true, bExpanded), !entry.m_mapAttachments.isEmpty());
}

QIcon CEntryIcons::ListIcon(const CEntry& entry)
{
    return Icon(entry.GetImage(false, false), -1, !entry.m_mapAttachments.isEmpty());
}
