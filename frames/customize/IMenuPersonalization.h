#pragma once

#include "app/core/CCommandBarsState.h"

#include <QHash>
#include <QSet>
#include <QString>

class QMenu;

// The menus as the command bars see them: the personalized menus' usage data, kept with the bars'
// state, the two options of the customize dialog that change how they behave, and the commands the
// reader added to the menus or took out of them.
class IMenuPersonalization
{
public:
    virtual ~IMenuPersonalization() = default;
    virtual QSet<int> UsedCommands() const = 0;
    virtual void SetUsedCommands(const QSet<int>& used) = 0;
    // Off: every menu shows all its commands at once.
    virtual void SetPersonalized(bool bOn) = 0;
    // On: resting the mouse on the chevron expands the menu after a short while.
    virtual void SetExpandOnHover(bool bOn) = 0;
    // The reader's changes to the top-level menus, by title without its access key; they show from the
    // next opening of a menu.
    virtual void SetMenuChanges(const QHash<QString, CCommandBarsState::CMenuChange>& changes) = 0;
    // Fills a menu anew as for its opening; an open menu shows the changes at once.
    virtual void PrepareMenu(QMenu* pMenu) = 0;
    // The top-level menu of a menu resource by its title without access key; null for none.
    virtual QMenu* TopLevelMenu(int nMenuId, const QString& strTitle) const = 0;
};
