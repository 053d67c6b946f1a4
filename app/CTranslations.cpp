#include "app/CTranslations.h"

#include "resources/CStringTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Answers only for the key names of the shortcuts (Qt's context "QShortcut") that the string table
// has German names for; everything else goes on to Qt's own translation.
class CKeyNameTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* pszContext, const char* pszSourceText, const char* pszDisambiguation,
                      int nPlural) const override
    {
        Q_UNUSED(pszDisambiguation);
        Q_UNUSED(nPlural);
        if (qstrcmp(pszContext, "QShortcut") != 0 || !pszSourceText)
            return {};
        return CStringTable::KeyName(QString::fromLatin1(pszSourceText));
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool CTranslations::Install(QCoreApplication* pApp)
{
    auto* pQt = new QTranslator(pApp);
    const bool bQt =
        pQt->load(QLocale(QLocale::German), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (bQt)
        QCoreApplication::installTranslator(pQt);
    else
        delete pQt;
    // The last one installed is asked first.
    QCoreApplication::installTranslator(new CKeyNameTranslator(pApp));
    return bQt;
}
