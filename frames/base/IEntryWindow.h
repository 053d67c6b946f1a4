#pragma once

#include <QString>

class QWidget;

// What the views and panes of a database window may ask of it. They never reach each other: the window
// puts them together and carries a request to whichever part answers it.
class IEntryWindow
{
public:
    virtual ~IEntryWindow() = default;

    // The window the widget belongs to (also from a floating pane); null outside any.
    static IEntryWindow* Of(const QWidget* pWidget);

    // Makes the entry current through the contents tree; false when the tree has no item for it.
    virtual bool GoToEntry(const QString& strId) = 0;
    // The tree's selection moved to this entry (empty: to none).
    virtual bool OnCurrentEntryChanged(const QString& strId) = 0;
    // Marks the phrase in the card the main view shows, if it shows one, and makes it the last search.
    virtual void MarkPhraseInCard(const QString& strPhrase) = 0;
};
