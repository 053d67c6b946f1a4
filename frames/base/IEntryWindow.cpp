#include "frames/base/IEntryWindow.h"

#include <QWidget>

IEntryWindow* IEntryWindow::Of(const QWidget* pWidget)
{
    // A floating pane is a window of its own, but its parent is still the database window.
    for (QWidget* pParent = pWidget ? pWidget->parentWidget() : nullptr; pParent; pParent = pParent->parentWidget()) {
        if (auto* pWindow = dynamic_cast<IEntryWindow*>(pParent))
            return pWindow;
    }
    return nullptr;
}
