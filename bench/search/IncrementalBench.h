#pragma once

#include <QString>

class CCardDatabase;

// The incremental search, both halves: the search a slice at a time on the database alone, and the
// search pane typing a phrase key by key while a heartbeat timer measures how long the event loop
// could not serve it.
namespace IncrementalBench {

// Steps of sliceMs each over the full search for the terms of strPhrase: count, longest, sum.
void Slices(CCardDatabase& database, const QString& strPhrase, int nSliceMs);
// The same nRuns times.
void Slices(CCardDatabase& database, const QString& strPhrase, int nSliceMs, int nRuns);

// The pane on a document of strPath, in incremental mode, gets strPhrase one key every nKeyMs. Prints
// the longest wait of the event loop, the longest delay of a key, and the time from the last key to
// the list, for each of nRuns runs. Needs a QApplication.
bool TypeInPane(const QString& strPath, const QString& strPhrase, int nKeyMs, int nRuns);

} // namespace IncrementalBench
