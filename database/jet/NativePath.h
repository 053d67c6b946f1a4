#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// File names as the system gives them. On Linux a name is any string of bytes; most are UTF-8, but a
// file copied from an old disk or archive may carry, say, Latin-1 bytes that are no UTF-8 at all. Qt's
// own conversion turns such bytes into U+FFFD and the file can no longer be found. Here every byte that
// is not part of valid UTF-8 becomes a lone low surrogate U+DC80..U+DCFF in the QString and goes back to
// the same byte on the way out, so that any name survives the round trip. Paths that are valid UTF-8
// come out exactly as Qt would give them.
namespace NativePath {

// The bytes of a path (a command-line argument, a directory entry, a name sent by another instance).
QString Decode(const QByteArray& baNative);
// The bytes to hand to the system for a path made by Decode (or any other QString).
QByteArray Encode(const QString& strPath);
// The path for people to read: every byte that was no UTF-8 shown as U+FFFD.
QString ForDisplay(const QString& strPath);
// True when the path has no byte that is not UTF-8, so that Qt's file classes can be given it as is.
bool IsPlain(const QString& strPath);

// Maps a path that went through Qt's lossy conversion (from a file dialog, say) back to the file it
// names: each part of the path that does not exist as it stands is looked up among the entries of its
// folder whose names Qt would show the same way. A part that matches no entry, or more than one, is
// kept as it is. Paths that exist as they stand come back unchanged.
QString Recover(const QString& strQtPath);

// The path made absolute against the current folder (as the system gives it) and cleaned of "." and
// ".." parts, without looking at what exists.
QString Absolute(const QString& strPath);
// The path with every symbolic link resolved, as realpath gives it; empty when it names nothing.
QString Canonical(const QString& strPath);

// True when the path names an existing file or folder (following symbolic links).
bool Exists(const QString& strPath);

// Opens a file for reading without waiting: a FIFO, a device, a socket or a folder is refused at once
// (the open itself never blocks, and what was opened is checked, not what the name pointed at a moment
// before). On failure null, and strReason says why in the system's words or ours.
std::unique_ptr<QFile> OpenRegularFile(const QString& strPath, QString& strReason);

} // namespace NativePath
