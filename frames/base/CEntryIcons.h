#pragma once

#include <QIcon>

class CEntry;

// The entry images as icons for the item views, built once per combination and shared: the picture of
// an entry in its normal state, the one it shows while selected, and the paper clip painted over both
// when the entry has attachments. Both sizes (16 and 32 pixels) are in every icon.
class CEntryIcons
{
public:
    static constexpr int OverlayAttachment = 12;

    static QIcon Icon(int nNormalImage, int nSelectedImage, bool bOverlay);
    // The icon of an entry as the tree shows it (selected picture included) or as lists show it.
    static QIcon TreeIcon(const CEntry& entry, bool bExpanded);
    static QIcon ListIcon(const CEntry& entry);
};
