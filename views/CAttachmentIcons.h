#pragma once

#include "views/core/CAttachmentInfo.h"

#include <QHash>
#include <QIcon>

// The icons of the attachments list: the icon theme's icon of the attachment's MIME type (a generic
// document icon where the theme has none), the program's own icon for links to entries, and none for
// what was not found. Every icon carries a shortcut arrow in its lower left corner, in both sizes the
// list uses. Each MIME type's icon is made once.
class CAttachmentIcons
{
public:
    static constexpr int SmallSize = 16;
    static constexpr int LargeSize = 32;

    QIcon For(const CAttachmentTexts::STexts& texts);

    // The icon with the arrow painted on at both sizes.
    static QIcon WithShortcutArrow(const QIcon& icon);

private:
    QHash<QString, QIcon> m_icons;
    QIcon m_linkIcon;
};
