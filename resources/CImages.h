#pragma once

#include <QIcon>
#include <QImage>

// The program's own pictures, compiled in as PNG resources with @2x versions for high-DPI screens.
class CImages
{
public:
    // The button image of a command; a null icon for commands without one.
    static QIcon CommandIcon(int nCommandId);
    // The icon of a pane of the database window (200 to 203).
    static QIcon PaneIcon(int nPaneId);
    // One of the 14 entry images (16 × 16 at nSize 16, 32 × 32 at 32); 12 and 13 are overlays.
    static QIcon EntryImage(int nIndex);
    static constexpr int EntryImageCount = 14;
    // The application's title written from bottom to top, 20 × 290 device-independent pixels, white on
    // transparent.
    static QImage TitleImage();
    // The program's icon.
    static QIcon AppIcon();
};
