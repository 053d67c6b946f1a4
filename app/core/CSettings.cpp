/*
 * Keeps the program's settings in a QSettings store, either an INI file or the platform store
 * named by the organization and application names. Every value is addressed as "Section/Name".
 * Typed getters return a default when a value is absent or unreadable. Each setter writes and then
 * flushes at once, and its result tells whether the store took the change.
 */
#include "app/core/CSettings.h"

#include "database/jet/NativePath.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// A function-local static shared by every CSettings built afterwards; UseFile must be called
// before construction to take effect.
QString& FileOverride()
{
    static QString strFile;
    return strFile;
}

// For example, ("View", "Design") becomes "View/Design", which QSettings treats as group and key.
QString Key(const QString& strSection, const QString& strName)
{
    return strSection + u'/' + strName;
}

const QString Startup = u"Startup"_s;
const QString View = u"View"_s;
const QString MainFrame = u"MainFrame"_s;
const QString Cards = u"Cards"_s;
const QString FolderView = u"FolderView"_s;
const QString AttachmentsView = u"AttachmentsView"_s;
const QString Attachments = u"Attachments"_s;
const QString Search = u"Search"_s;
const QString RecentFileList = u"Recent File List"_s;

} // namespace

// Uses the override file when one was set, otherwise the organization and application names set at
// startup.
CSettings::CSettings()
{
    const QString& strFile = FileOverride();
    if (!strFile.isEmpty())
        m_pSettings = std::make_unique<QSettings>(strFile, QSettings::IniFormat);
    else
        m_pSettings =
            std::make_unique<QSettings>(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

CSettings::CSettings(const QString& strFile)
    : m_pSettings(std::make_unique<QSettings>(strFile, QSettings::IniFormat))
{ }

CSettings::~CSettings() = default;

void CSettings::UseFile(const QString& strFile)
{
    FileOverride() = strFile;
}

// sync writes pending changes and rereads the store; a read-only file shows up as not writable.
bool CSettings::Flush()
{
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError && m_pSettings->isWritable();
}

int CSettings::GetInt(const QString& strSection, const QString& strName, int nDefault) const
{
    const QVariant value = m_pSettings->value(Key(strSection, strName));
    bool bOk = false;
    // Text that is not a number, such as "abc", gives nDefault, just as an absent value does.
    const int n = value.toInt(&bOk);
    return bOk ? n : nDefault;
}

bool CSettings::SetInt(const QString& strSection, const QString& strName, int nValue)
{
    m_pSettings->setValue(Key(strSection, strName), nValue);
    return Flush();
}

QByteArray CSettings::GetBinary(const QString& strSection, const QString& strName) const
{
    return m_pSettings->value(Key(strSection, strName)).toByteArray();
}

bool CSettings::SetBinary(const QString& strSection, const QString& strName, const QByteArray& value)
{
    m_pSettings->setValue(Key(strSection, strName), value);
    return Flush();
}

QString CSettings::GetString(const QString& strSection, const QString& strName) const
{
    return m_pSettings->value(Key(strSection, strName)).toString();
}

bool CSettings::SetString(const QString& strSection, const QString& strName, const QString& strValue)
{
    m_pSettings->setValue(Key(strSection, strName), strValue);
    return Flush();
}

bool CSettings::Contains(const QString& strSection, const QString& strName) const
{
    return m_pSettings->contains(Key(strSection, strName));
}

bool CSettings::Remove(const QString& strSection, const QString& strName)
{
    m_pSettings->remove(Key(strSection, strName));
    return Flush();
}

bool CSettings::GetSplash() const
{
    // Any nonzero stored value counts as shown.
    return GetInt(Startup, u"Splash"_s, 1) != 0;
}
bool CSettings::SetSplash(bool bShow)
{
    return SetInt(Startup, u"Splash"_s, bShow ? 1 : 0);
}

int CSettings::GetDesign() const
{
    return GetInt(View, u"Design"_s, DefaultDesign);
}
bool CSettings::SetDesign(int nDesign)
{
    return SetInt(View, u"Design"_s, nDesign);
}
int CSettings::GetRefreshInterval() const
{
    return GetInt(View, u"RefreshInterval"_s, DefaultRefreshInterval);
}
bool CSettings::SetRefreshInterval(int nSeconds)
{
    return SetInt(View, u"RefreshInterval"_s, nSeconds);
}

bool CSettings::GetPlacement(CPlacement& placement) const
{
    // Absent values read as -1, as they always have; any absent value makes the whole placement void.
    const int nShowCmd = GetInt(MainFrame, u"ShowCmd"_s, -1);
    if (nShowCmd == -1)
        return false;
    // Read in the order top, left, bottom, right; sides[1] is left and sides[0] is top.
    int sides[4];
    const QString names[4] = {u"Top"_s, u"Left"_s, u"Bottom"_s, u"Right"_s};
    for (int i = 0; i < 4; ++i) {
        sides[i] = GetInt(MainFrame, names[i], -1);
        if (sides[i] == -1)
            return false;
    }
    placement.nShowCmd = nShowCmd;
    // Bottom and right are exclusive, as in the rectangles this format comes from.
    placement.rcNormal = QRect(QPoint(sides[1], sides[0]), QPoint(sides[3] - 1, sides[2] - 1));
    return true;
}

bool CSettings::SetPlacement(const CPlacement& placement)
{
    const QRect& rc = placement.rcNormal;
    // The chain stops at the first failed write; values written before it stay in the store.
    return SetInt(MainFrame, u"ShowCmd"_s, placement.nShowCmd) && SetInt(MainFrame, u"Top"_s, rc.top())
        && SetInt(MainFrame, u"Left"_s, rc.left()) && SetInt(MainFrame, u"Bottom"_s, rc.bottom() + 1)
        && SetInt(MainFrame, u"Right"_s, rc.right() + 1);
}

bool CSettings::GetBanner() const
{
    return GetInt(MainFrame, u"Banner"_s, 1) != 0;
}
bool CSettings::SetBanner(bool bShow)
{
    return SetInt(MainFrame, u"Banner"_s, bShow ? 1 : 0);
}
bool CSettings::GetTabs() const
{
    return GetInt(MainFrame, u"Tabs"_s, 1) != 0;
}
bool CSettings::SetTabs(bool bShow)
{
    return SetInt(MainFrame, u"Tabs"_s, bShow ? 1 : 0);
}

QByteArray CSettings::GetCommandBars() const
{
    return GetBinary(u"CommandBars"_s, u"State"_s);
}
bool CSettings::SetCommandBars(const QByteArray& state)
{
    return SetBinary(u"CommandBars"_s, u"State"_s, state);
}

QByteArray CSettings::GetPaneLayout(const QString& strName) const
{
    return GetBinary(u"DockingPaneLayouts"_s, strName);
}

bool CSettings::SetPaneLayout(const QString& strName, const QByteArray& state)
{
    return SetBinary(u"DockingPaneLayouts"_s, strName, state);
}

int CSettings::GetWordWrap() const
{
    return GetInt(Cards, u"WordWrap"_s, 1);
}
bool CSettings::SetWordWrap(int nMode)
{
    return SetInt(Cards, u"WordWrap"_s, nMode);
}

QList<qint32> CSettings::GetPageMargins() const
{
    const QByteArray data = GetBinary(Cards, u"PageMargins"_s);
    // Four 32-bit values make 16 bytes; data of any other size gives the defaults.
    if (data.size() != 16)
        return {1417, 1417, 1417, 1133};
    QDataStream in(data);
    // A fixed little-endian order keeps the stored bytes the same on every machine.
    in.setByteOrder(QDataStream::LittleEndian);
    QList<qint32> margins(4);
    for (qint32& n : margins)
        in >> n;
    return margins;
}

bool CSettings::SetPageMargins(const QList<qint32>& margins)
{
    // A list without exactly four margins is refused without writing anything.
    if (margins.size() != 4)
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (qint32 n : margins)
        out << n;
    return SetBinary(Cards, u"PageMargins"_s, data);
}

int CSettings::GetFolderViewStyle() const
{
    return GetInt(FolderView, u"Style"_s, 1);
}
bool CSettings::SetFolderViewStyle(int nStyle)
{
    return SetInt(FolderView, u"Style"_s, nStyle);
}
int CSettings::GetFolderViewSortOrder() const
{
    return GetInt(FolderView, u"SortOrder"_s, 1);
}
bool CSettings::SetFolderViewSortOrder(int nOrder)
{
    return SetInt(FolderView, u"SortOrder"_s, nOrder);
}
int CSettings::GetAttachmentsViewStyle() const
{
    return GetInt(AttachmentsView, u"Style"_s, 1);
}
bool CSettings::SetAttachmentsViewStyle(int nStyle)
{
    return SetInt(AttachmentsView, u"Style"_s, nStyle);
}
int CSettings::GetAttachmentsViewSortOrder() const
{
    return GetInt(AttachmentsView, u"SortOrder"_s, 1);
}
bool CSettings::SetAttachmentsViewSortOrder(int nOrder)
{
    return SetInt(AttachmentsView, u"SortOrder"_s, nOrder);
}

QStringList CSettings::GetAttachmentPathMap() const
{
    // A value edited by hand into something that is no list of texts reads as no list.
    const QVariant value = m_pSettings->value(Key(Attachments, u"PathMap"_s));
    // A list of texts, or a lone text read as a one-entry list; any other type gives an empty
    // list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    return {};
}

bool CSettings::SetAttachmentPathMap(const QStringList& items)
{
    // An empty list removes the key instead of storing an empty value.
    if (items.isEmpty())
        m_pSettings->remove(Key(Attachments, u"PathMap"_s));
    else
        m_pSettings->setValue(Key(Attachments, u"PathMap"_s), items);
    return Flush();
}

bool CSettings::GetTitlesOnly() const
{
    return GetInt(Search, u"TitlesOnly"_s, 0) != 0;
}
bool CSettings::SetTitlesOnly(bool bOn)
{
    return SetInt(Search, u"TitlesOnly"_s, bOn ? 1 : 0);
}
bool CSettings::GetIncremental() const
{
    return GetInt(Search, u"Incremental"_s, 0) != 0;
}
bool CSettings::SetIncremental(bool bOn)
{
    return SetInt(Search, u"Incremental"_s, bOn ? 1 : 0);
}

QStringList CSettings::GetPhrases() const
{
    QStringList phrases;
    for (int i = 1; i <= MaxPhrases; ++i) {
        // Names are padded to two digits: Phrase01, Phrase02 and so on.
        const QString strName = u"Phrase%1"_s.arg(i, 2, 10, QChar(u'0'));
        // Missing slots are skipped, so later phrases move up in the list.
        if (Contains(Search, strName))
            phrases.append(GetString(Search, strName));
    }
    return phrases;
}

bool CSettings::SetPhrases(const QStringList& phrases)
{
    for (int i = 1; i <= MaxPhrases; ++i) {
        const QString strName = u"Phrase%1"_s.arg(i, 2, 10, QChar(u'0'));
        // Slots beyond the given phrases are removed, and phrases beyond MaxPhrases are not
        // stored.
        if (i <= phrases.size())
            m_pSettings->setValue(Key(Search, strName), phrases.at(i - 1));
        else
            m_pSettings->remove(Key(Search, strName));
    }
    return Flush();
}

QStringList CSettings::GetRecentFiles() const
{
    QStringList files;
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        // A name that is no UTF-8 is kept as its bytes (see SetRecentFiles).
        const QVariant value = m_pSettings->value(Key(RecentFileList, u"File%1"_s.arg(i)));
        // A value stored as bytes goes through NativePath::Decode; any other value is read as
        // text.
        const QString strPath =
            value.typeId() == QMetaType::QByteArray ? NativePath::Decode(value.toByteArray()) : value.toString();
        // Empty or absent slots are left out.
        if (!strPath.isEmpty())
            files.append(strPath);
    }
    return files;
}

bool CSettings::SetRecentFiles(const QStringList& files)
{
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        const QString strKey = Key(RecentFileList, u"File%1"_s.arg(i));
        // Slots beyond the list are removed, so names from a longer earlier list do not remain.
        if (i > files.size())
            m_pSettings->remove(strKey);
        else if (NativePath::IsPlain(files.at(i - 1)))
            m_pSettings->setValue(strKey, files.at(i - 1));
        else
            m_pSettings->setValue(strKey, NativePath::Encode(files.at(i - 1)));
    }
    return Flush();
}

int CSettings::GetPreviewPages(int nDefault) const
{
    return GetInt(u"Settings"_s, u"PreviewPages"_s, nDefault);
}
bool CSettings::SetPreviewPages(int nPages)
{
    return SetInt(u"Settings"_s, u"PreviewPages"_s, nPages);
}
