#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// File and folder names of an export, made from entry titles. A title may hold anything the database
// holds; a name must be one harmless component of a path on every system the folder may be copied to.
namespace ExportNames {

// The most bytes of UTF-8 in one name, extension included: well under the 255 of common file systems,
// so that a suffix for a clash still fits.
constexpr int MaxNameBytes = 200;

// The title as one component of a path: '/', '\\', control characters and unpaired surrogates become
// '_', white space at both ends and dots and blanks at the end go, a leading dot becomes '_' (no hidden
// files); what is left empty ("", ".", "..") is named by the id instead, made safe the same way, and "_"
// when that is empty too. Not cut to length: Unique() does that, with the suffix in view.
QString SafeName(const QString& strTitle, const QString& strId);

// The longest start of str of at most nMaxBytes of UTF-8, never splitting a surrogate pair.
QString TruncatedUtf8(const QString& str, int nMaxBytes);

// The names taken in one folder, compared without regard to case so that the folder survives a copy to
// a file system that ignores case.
class CFolderNames
{
public:
    // Takes a name that no entry may get (an index page, the report).
    void Reserve(const QString& strName) { m_taken.insert(strName.toCaseFolded()); }
    // The base of a new entry: strBase cut so that every base + extension fits MaxNameBytes, then the
    // first of base, "base (2)", "base (3)", ... for which no base + extension is taken; all of those
    // names are taken from then on. An extension may be empty (a folder).
    QString Claim(const QString& strBase, const QStringList& extensions);

private:
    QSet<QString> m_taken;
};

} // namespace ExportNames
