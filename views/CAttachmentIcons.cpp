/*
 * Builds and caches the icons of the attachments list. For chooses an icon from the attachment's
 * kind and MIME type, and WithShortcutArrow repaints that icon at 16 and 32 pixels with a small
 * arrow box. Links share one icon, made from the program icon on first use. Every other icon is
 * cached under its MIME type string, so the theme is asked once per type for the life of the
 * object.
 */
#include "views/CAttachmentIcons.h"

#include "resources/CImages.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

QIcon CAttachmentIcons::For(const CAttachmentTexts::STexts& texts)
{
    if (!texts.bFound)
        return {};
    if (texts.eKind == EAttachmentKind::Link) {
        if (m_linkIcon.isNull())
            m_linkIcon = WithShortcutArrow(CImages::AppIcon());
        return m_linkIcon;
    }
    // The cache key is the MIME type string as given, so an empty or unknown type is also cached,
    // holding the generic file icon it fell back to.
    const auto it = m_icons.constFind(texts.strMimeType);
    if (it != m_icons.constEnd())
        return *it;
    QIcon icon;
    const QMimeType type = QMimeDatabase().mimeTypeForName(texts.strMimeType);
    if (type.isValid()) {
        // The theme's icon for the exact type comes first, then the icon for its generic family;
        // either may be missing from the theme.
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
    }
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    icon = WithShortcutArrow(icon);
    m_icons.insert(texts.strMimeType, icon);
    return icon;
}

QIcon CAttachmentIcons::WithShortcutArrow(const QIcon& icon)
{
    QIcon result;
    // At 16 pixels the box is 8 wide and fUnit is 1, so the arrow pen is max(1.2, 1.1) = 1.2; at
    // 32 pixels fUnit is 2 and the pen is 2.2.
    for (const int nSize : {SmallSize, LargeSize}) {
        QPixmap pixmap(nSize, nSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.paint(&painter, QRect(0, 0, nSize, nSize));
        // A white square with a thin frame in the lower left corner, an arrow bending up to the right.
        const qreal fBox = nSize * 0.5;
        // The half-pixel inset puts the 1-pixel frame on pixel centres: at 16 pixels the box spans
        // x 0.5 to 8.5 and y 7.5 to 15.5.
        const QRectF rcBox(0.5, nSize - fBox - 0.5, fBox, fBox);
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(rcBox);
        // The arrow's coordinates are in eighths of the box side, so both sizes draw the same
        // shape.
        const qreal fUnit = fBox / 8;
        QPainterPath arrow;
        arrow.moveTo(rcBox.left() + 2 * fUnit, rcBox.bottom() - 1.5 * fUnit);
        arrow.cubicTo(rcBox.left() + 2 * fUnit, rcBox.top() + 4 * fUnit, rcBox.left() + 3 * fUnit,
                      rcBox.top() + 3 * fUnit, rcBox.right() - 2.5 * fUnit, rcBox.top() + 3 * fUnit);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 64, 160), std::max<qreal>(1.2, fUnit * 1.1), Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arrow);
        QPainterPath head;
        head.moveTo(rcBox.right() - 1 * fUnit, rcBox.top() + 3 * fUnit);
        head.lineTo(rcBox.right() - 3.5 * fUnit, rcBox.top() + 1 * fUnit);
        head.lineTo(rcBox.right() - 3.5 * fUnit, rcBox.top() + 5 * fUnit);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 64, 160));
        painter.drawPath(head);
        // The painter is ended before the pixmap goes into the icon, so the icon gets the finished
        // picture.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}
