/*
 * Builds the command categories for the customize pages from menu IDR_DATABASE, and finds the text
 * a command shows. ForKeyboard makes one category per top-level menu, holding that menu's command
 * ids depth-first without repeats. The same walk fills a shared list that becomes the closing
 * all-commands category. ForCommands starts from that list and adds two more: a category naming
 * the top-level menus, and one flagged as a new menu. CommandText searches the same tree, then
 * menu 128, and strips the access-key markers.
 */
#include "frames/customize/CCommandCategories.h"

#include "resources/CMenuResources.h"
#include "resources/CStringTable.h"

#include <functional>

namespace {

constexpr int IDR_DATABASE = 129;
constexpr int IDS_NEW_MENU = 9162;
constexpr int IDS_ALL_COMMANDS = 9169;
constexpr int IDS_BUILT_IN_MENUS = 9174;

// Appends command ids in menu order and descends into popups. An id already in the list is
// skipped, so it keeps its first place. Items that are neither commands nor popups add nothing.
void Collect(const QList<CMenuResources::CItem>& items, QList<int>& ids)
{
    for (const auto& item : items) {
        if (item.kind == CMenuResources::CItem::EKind::Command && !ids.contains(item.nId))
            ids.append(item.nId);
        else if (item.kind == CMenuResources::CItem::EKind::Popup)
            Collect(item.items, ids);
    }
}

// Removes every '&', so "&New" becomes "New".
QString Plain(const QString& strText)
{
    QString strPlain = strText;
    return strPlain.remove(u'&');
}

} // namespace

QList<CCommandCategories::CCategory> CCommandCategories::ForKeyboard()
{
    QList<CCategory> categories;
    QList<int> all;
    for (const auto& menu : CMenuResources::Menu(IDR_DATABASE)) {
        CCategory category;
        category.strTitle = Plain(menu.strText);
        // Collected twice: into this menu's own list, which starts empty, and into the running
        // list. A command found in two menus therefore shows in both categories but only once in
        // the all-commands list.
        Collect(menu.items, category.commands);
        Collect(menu.items, all);
        categories.append(category);
    }
    // The all-commands category comes last and lists no menus.
    categories.append(CCategory {CStringTable::LoadString(IDS_ALL_COMMANDS), all, {}});
    return categories;
}

QList<CCommandCategories::CCategory> CCommandCategories::ForCommands()
{
    // The keyboard categories come first, in the same order as on the keyboard page; the two extra
    // categories follow them.
    QList<CCategory> categories = ForKeyboard();
    CCategory builtIn {CStringTable::LoadString(IDS_BUILT_IN_MENUS), {}, {}};
    for (const auto& menu : CMenuResources::Menu(IDR_DATABASE))
        builtIn.menus.append(Plain(menu.strText));
    categories.append(builtIn);
    const QString strNewMenu = CStringTable::LoadString(IDS_NEW_MENU);
    // The new-menu category lists its own title as its only menu and is the only one with bNewMenu
    // set.
    categories.append(CCategory {strNewMenu, {}, {strNewMenu}, true});
    return categories;
}

QString CCommandCategories::CommandText(int nId)
{
    // A std::function lets the lambda call itself; it holds find by reference, which stays valid
    // only while CommandText runs. The search is depth-first, and the first matching command wins.
    std::function<QString(const QList<CMenuResources::CItem>&)> find = [&find, nId](const auto& items) {
        for (const auto& item : items) {
            if (item.kind == CMenuResources::CItem::EKind::Command && item.nId == nId)
                return Plain(item.strText);
            const QString strText = find(item.items);
            if (!strText.isEmpty())
                return strText;
        }
        return QString();
    };
    // An entry with empty text counts as not found. The search falls back to menu 128 only then,
    // and the result is empty when neither menu has the command.
    QString strText = find(CMenuResources::Menu(IDR_DATABASE));
    if (strText.isEmpty())
        strText = find(CMenuResources::Menu(128));
    return strText;
}
