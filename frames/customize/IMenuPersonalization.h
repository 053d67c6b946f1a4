#pragma once

#include <QSet>

// The personalized menus as the command bars see them: their usage data, kept with the bars' state,
// and the two options of the customize dialog that change how they behave.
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
};
