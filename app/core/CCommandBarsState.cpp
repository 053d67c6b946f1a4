/*
 * Turns CCommandBarsState into bytes and back: a raw magic, a format version, then records that
 * each hold a 16-bit tag and a length-prefixed payload written through a stream of its own. Load
 * reads the records one at a time and checks each one on its own. It drops unknown tags, damaged
 * records and unknown or duplicate command ids, and counts each dropped entry. A toolbar's menu
 * buttons follow its record and name the bar, so Load keeps them aside and inserts them at their
 * saved indexes once everything is read. A menu-places record needs its menu's record to come
 * first.
 */
#include "app/core/CCommandBarsState.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

// Written as four raw bytes without a length prefix, and compared the same way by Load.
constexpr char Magic[] = "ZCBS";
// Load reads this after the magic but does not act on it.
constexpr quint16 FormatVersion = 1;
// A fixed stream version keeps the encoding of strings and lists the same for Save and Load
// whatever the runtime's default.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// These numbers are stored in the bytes; renumbering a tag would make old records read as the
// wrong kind.
enum ETag : quint16 {
    TagToolbar = 1,
    TagKeys = 2,
    TagUsed = 3,
    TagOptions = 4,
    TagLayout = 5,
    TagStatusBar = 6,
    TagMenu = 7,
    // A menu button of a toolbar, in a record of its own behind its bar's: older versions skip it and
    // keep the bar's commands.
    TagMenuButton = 8,
    // The places of a menu's added commands, behind the menu's record: older versions put them at the end.
    TagMenuPlaces = 9,
};

// A menu button read before the toolbars are complete: the bar it belongs to by name and its index
// among all of that bar's buttons.
struct CPendingMenuButton
{
    QString strBar;
    qint32 nIndex = 0;
    CCommandBarsState::CButton button;
};

// Bits of the options record. Every bit has a fixed place: an unknown bit of a newer version is ignored.
constexpr quint32 OptRecentFirst = 1;
constexpr quint32 OptFullMenusAfterDelay = 2;
constexpr quint32 OptLargeIcons = 4;
constexpr quint32 OptScreenTips = 8;
constexpr quint32 OptShortcutsInTips = 16;

// The payload goes to its own buffer first, so its length is known; writeBytes puts a 32-bit
// length in front, which readBytes in Load reads back.
template<typename Write>
void AppendRecord(QDataStream& out, ETag tag, Write write)
{
    QByteArray payload;
    QDataStream record(&payload, QIODevice::WriteOnly);
    record.setVersion(StreamVersion);
    write(record);
    out << quint16(tag);
    out.writeBytes(payload.constData(), uint(payload.size()));
}

// A record that reads to its end without an error; anything else counts as damaged.
bool Complete(const QDataStream& in)
{
    // Trailing bytes after the expected fields also fail this check, so such a record is dropped.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

QByteArray CCommandBarsState::Save() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out.writeRawData(Magic, 4);
    out << FormatVersion;
    for (const CToolbar& bar : toolbars) {
        AppendRecord(out, TagToolbar, [&bar](QDataStream& record) {
            // Counts only command buttons, because only they are written below and Load reads
            // exactly this many.
            const auto nCommands = std::count_if(bar.buttons.cbegin(), bar.buttons.cend(),
                                                 [](const CButton& button) { return !button.IsMenu(); });
            record << bar.strName << bar.strTitle << bar.bBuiltIn << bar.bVisible << quint32(nCommands);
            for (const CButton& button : bar.buttons) {
                if (!button.IsMenu())
                    record << qint32(button.nId) << quint8(button.style) << button.bBeginGroup << button.strCaption;
            }
        });
        // The index counts all buttons. For [command A, menu M, command B] the bar record holds A
        // and B, and M is stored with index 1; Load inserts it at 1 and gets [A, M, B].
        for (qsizetype i = 0; i < bar.buttons.size(); ++i) {
            const CButton& button = bar.buttons.at(i);
            if (!button.IsMenu())
                continue;
            AppendRecord(out, TagMenuButton, [&bar, &button, i](QDataStream& record) {
                record << bar.strName << qint32(i) << quint8(button.kind) << button.strMenu << button.strCaption
                       << quint8(button.style) << button.bBeginGroup
                       << QList<qint32>(button.items.cbegin(), button.items.cend());
            });
        }
    }
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        AppendRecord(out, TagKeys, [&it](QDataStream& record) {
            QStringList sequences;
            for (const QKeySequence& key : it.value())
                sequences.append(key.toString(QKeySequence::PortableText));
            record << qint32(it.key()) << sequences;
        });
    }
    AppendRecord(out, TagUsed, [this](QDataStream& record) {
        // A set has no stable order; sorting makes an equal set save to equal bytes.
        QList<qint32> ids(used.cbegin(), used.cend());
        std::sort(ids.begin(), ids.end());
        record << ids;
    });
    AppendRecord(out, TagOptions, [this](QDataStream& record) {
        quint32 nBits = 0;
        nBits |= options.bRecentFirst ? OptRecentFirst : 0U;
        nBits |= options.bFullMenusAfterDelay ? OptFullMenusAfterDelay : 0U;
        nBits |= options.bLargeIcons ? OptLargeIcons : 0U;
        nBits |= options.bScreenTips ? OptScreenTips : 0U;
        nBits |= options.bShortcutsInTips ? OptShortcutsInTips : 0U;
        record << nBits;
    });
    // An empty layout is not written at all, and Load then leaves the layout empty.
    if (!layout.isEmpty())
        AppendRecord(out, TagLayout, [this](QDataStream& record) { record << layout; });
    AppendRecord(out, TagStatusBar, [this](QDataStream& record) { record << bStatusBar; });
    for (auto it = menus.cbegin(); it != menus.cend(); ++it) {
        AppendRecord(out, TagMenu, [&it](QDataStream& record) {
            record << it.key() << QList<qint32>(it->added.cbegin(), it->added.cend())
                   << QList<qint32>(it->removed.cbegin(), it->removed.cend());
        });
        // The places record is written right behind its menu's record, because Load looks that
        // menu up among the ones already read.
        if (it->before.isEmpty())
            continue;
        AppendRecord(out, TagMenuPlaces, [&it](QDataStream& record) {
            QList<qint32> pairs;
            // Pairs are flattened as id, before, id, before, and only for added commands that have
            // a place.
            for (int nId : it->added) {
                if (it->before.contains(nId))
                    pairs << qint32(nId) << qint32(it->before.value(nId));
            }
            record << it.key() << pairs;
        });
    }
    return data;
}

CCommandBarsState CCommandBarsState::Load(const QByteArray& data, const std::function<bool(int)>& bKnownCommand,
                                          int* pnDropped)
{
    CCommandBarsState state;
    int nDropped = 0;
    // A null callback accepts every id.
    const auto known = [&bKnownCommand](int nId) {
        return !bKnownCommand || bKnownCommand(nId);
    };

    QDataStream in(data);
    in.setVersion(StreamVersion);
    char magic[4] = {};
    quint16 nFormat = 0;
    // Bytes that do not start with the magic give the default state; empty data counts as nothing
    // dropped, anything else as one dropped entry.
    if (in.readRawData(magic, 4) != 4 || QByteArray(magic, 4) != QByteArray(Magic, 4)) {
        if (pnDropped)
            *pnDropped = data.isEmpty() ? 0 : 1;
        return state;
    }
    // A newer format keeps the records this one knows as they are; its new records are skipped below.
    in >> nFormat;

    QList<CPendingMenuButton> menuButtons;
    // Stops at the end of the data or at the first stream error.
    while (!in.atEnd() && in.status() == QDataStream::Ok) {
        quint16 nTag = 0;
        char* pPayload = nullptr;
        uint nLength = 0;
        in >> nTag;
        in.readBytes(pPayload, nLength);
        // The stream gave no complete record, so the loop ends with one drop, and everything read
        // so far is kept.
        if (in.status() != QDataStream::Ok) {
            // Cut off in the middle of a record: what came before it stands.
            delete[] pPayload;
            ++nDropped;
            break;
        }
        // The payload is copied into the array before the raw buffer is freed; the record is then
        // read from its own stream, so a short record cannot misalign the ones after it.
        const QByteArray payload(pPayload, qsizetype(nLength));
        delete[] pPayload;
        QDataStream record(payload);
        record.setVersion(StreamVersion);

        switch (nTag) {
        case TagToolbar: {
            CToolbar bar;
            quint32 nCount = 0;
            record >> bar.strName >> bar.strTitle >> bar.bBuiltIn >> bar.bVisible >> nCount;
            // The status check stops a damaged count from driving the loop past the data.
            for (quint32 i = 0; i < nCount && record.status() == QDataStream::Ok; ++i) {
                qint32 nId = 0;
                quint8 nStyle = 0;
                bool bGroup = false;
                QString strCaption;
                record >> nId >> nStyle >> bGroup >> strCaption;
                if (record.status() != QDataStream::Ok)
                    break;
                // An unknown command drops only that button; the rest of the bar is kept.
                if (!known(nId)) {
                    ++nDropped;
                    continue;
                }
                // A style number beyond the known ones reads as Default.
                const EStyle style = nStyle <= quint8(EStyle::ImageAndText) ? EStyle(nStyle) : EStyle::Default;
                bar.buttons.append(CButton {nId, style, bGroup, strCaption});
            }
            // A bar with no name, or with the name of a bar read earlier, is dropped whole; the
            // first bar with a name wins.
            const bool bNamed = !bar.strName.isEmpty()
                && std::none_of(state.toolbars.cbegin(), state.toolbars.cend(),
                                [&bar](const CToolbar& other) { return other.strName == bar.strName; });
            // This also drops a bar whose button loop broke off on a read error.
            if (Complete(record) && bNamed)
                state.toolbars.append(bar);
            else
                ++nDropped;
            break;
        }
        case TagKeys: {
            qint32 nId = 0;
            QStringList sequences;
            record >> nId >> sequences;
            if (!Complete(record) || !known(nId)) {
                ++nDropped;
                break;
            }
            QList<QKeySequence> commandKeys;
            for (const QString& strKey : std::as_const(sequences)) {
                const QKeySequence key = QKeySequence::fromString(strKey, QKeySequence::PortableText);
                // A sequence that is empty or contains an unknown key cannot be used.
                bool bValid = !key.isEmpty();
                for (int i = 0; i < key.count(); ++i)
                    bValid = bValid && key[i].key() != Qt::Key_unknown;
                if (!bValid)
                    ++nDropped;
                else
                    commandKeys.append(key);
            }
            // Keys that are all unreadable (counted above) say nothing; "no key" is written as an empty list.
            if (!commandKeys.isEmpty() || sequences.isEmpty())
                state.keys.insert(nId, commandKeys);
            break;
        }
        case TagUsed: {
            QList<qint32> ids;
            record >> ids;
            if (!Complete(record)) {
                ++nDropped;
                break;
            }
            for (qint32 nId : std::as_const(ids)) {
                if (known(nId))
                    state.used.insert(nId);
                else
                    ++nDropped;
            }
            break;
        }
        case TagOptions: {
            quint32 nBits = 0;
            record >> nBits;
            if (!Complete(record)) {
                ++nDropped;
                break;
            }
            state.options.bRecentFirst = (nBits & OptRecentFirst) != 0;
            state.options.bFullMenusAfterDelay = (nBits & OptFullMenusAfterDelay) != 0;
            state.options.bLargeIcons = (nBits & OptLargeIcons) != 0;
            state.options.bScreenTips = (nBits & OptScreenTips) != 0;
            state.options.bShortcutsInTips = (nBits & OptShortcutsInTips) != 0;
            break;
        }
        case TagLayout: {
            QByteArray layout;
            record >> layout;
            if (Complete(record))
                state.layout = layout;
            else
                ++nDropped;
            break;
        }
        case TagStatusBar: {
            bool bShown = true;
            record >> bShown;
            if (Complete(record))
                state.bStatusBar = bShown;
            else
                ++nDropped;
            break;
        }
        case TagMenu: {
            QString strMenu;
            QList<qint32> added;
            QList<qint32> removed;
            record >> strMenu >> added >> removed;
            if (!Complete(record) || strMenu.isEmpty()) {
                ++nDropped;
                break;
            }
            CMenuChange change;
            // Added and removed ids get the same filter: unknown ids and repeats are dropped and
            // counted.
            for (const auto& [from, to] : {std::pair {&added, &change.added}, std::pair {&removed, &change.removed}}) {
                for (qint32 nId : std::as_const(*from)) {
                    if (known(nId) && !to->contains(nId))
                        to->append(nId);
                    else
                        ++nDropped;
                }
            }
            state.menus.insert(strMenu, change);
            break;
        }
        case TagMenuPlaces: {
            QString strMenu;
            QList<qint32> pairs;
            record >> strMenu >> pairs;
            auto it = state.menus.find(strMenu);
            // An odd count, or a menu with no record before this one, drops the whole record.
            if (!Complete(record) || pairs.size() % 2 != 0 || it == state.menus.end()) {
                ++nDropped;
                break;
            }
            for (qsizetype i = 0; i < pairs.size(); i += 2) {
                const int nId = pairs.at(i);
                const int nBefore = pairs.at(i + 1);
                // The command must be one of the menu's added ones, and its neighbour must be
                // known and must not be the command itself.
                if (it->added.contains(nId) && known(nBefore) && nBefore != nId)
                    it->before.insert(nId, nBefore);
                else
                    ++nDropped;
            }
            break;
        }
        case TagMenuButton: {
            CPendingMenuButton pending;
            CButton& button = pending.button;
            quint8 nKind = 0;
            quint8 nStyle = 0;
            QList<qint32> items;
            record >> pending.strBar >> pending.nIndex >> nKind >> button.strMenu >> button.strCaption >> nStyle
                >> button.bBeginGroup >> items;
            // Command is not valid here, because this record only holds menu buttons.
            const bool bKind = nKind == quint8(EKind::BuiltInMenu) || nKind == quint8(EKind::NewMenu);
            button.kind = bKind ? EKind(nKind) : EKind::Command;
            if (!Complete(record) || !bKind || pending.strBar.isEmpty() || pending.nIndex < 0
                || (button.kind == EKind::BuiltInMenu && button.strMenu.isEmpty())) {
                ++nDropped;
                break;
            }
            button.style = nStyle <= quint8(EStyle::ImageAndText) ? EStyle(nStyle) : EStyle::Default;
            for (qint32 nId : std::as_const(items)) {
                if (known(nId) && !button.items.contains(nId))
                    button.items.append(nId);
                else
                    ++nDropped;
            }
            menuButtons.append(pending);
            break;
        }
        default:
            // A record of a newer version.
            ++nDropped;
            break;
        }
    }
    // In the order written, each at the place it had: the places of the ones in front are taken already.
    for (const CPendingMenuButton& pending : std::as_const(menuButtons)) {
        // Looked up only now, so the bar's record may stand anywhere in the data.
        const auto it = std::find_if(state.toolbars.begin(), state.toolbars.end(),
                                     [&pending](const CToolbar& bar) { return bar.strName == pending.strBar; });
        // The bar was dropped or never written, so its menu button is dropped too.
        if (it == state.toolbars.end()) {
            ++nDropped;
            continue;
        }
        // The index is clamped: if a button was saved at index 5 but its bar now holds 2 buttons
        // after unknown commands were dropped, it is appended at 2.
        it->buttons.insert(std::min(qsizetype(pending.nIndex), it->buttons.size()), pending.button);
    }
    if (pnDropped)
        *pnDropped = nDropped;
    return state;
}
