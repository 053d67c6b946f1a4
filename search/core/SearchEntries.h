#pragma once

#include <QString>
#include <QStringList>

class CCardDatabase;
class CEntry;
class CSearchParam;

// Finds the entries of a database that match any of the terms and ranks them in four groups: title
// equal to a term, title beginning with one, a term elsewhere in the title, a term in the card's plain
// text (unless titles only). Each entry appears once, in the best group that finds it; each group is
// sorted by title. Case is ignored everywhere (ä equals Ä). Without terms, every entry is a hit.
// Returns false when the card texts could not be searched; that failure has been reported, and the
// results are then empty and not to be shown.
bool SearchEntries(CCardDatabase& database, CSearchParam& param);

namespace Search {

// The title group (1 to 3) a title falls into for the best of the terms, or 0 when no term is in it.
int TitleGroup(const QString& strTitle, const QStringList& terms);

// The statement that finds the cards whose plain text contains any of the terms (at least one).
QString CardTextStatement(const QStringList& terms);
// A term as a LIKE pattern matched literally: every character that means something to LIKE, and the
// quote, written so that it stands for itself.
QString EscapeLikeTerm(const QString& strTerm);

// The titles of the folders between the root and the entry, from the top down, joined by backslashes;
// empty for the root and for entries directly in it or without a folder.
QString FolderPath(const CEntry& entry);

} // namespace Search
