#pragma once

#include <QString>

class CCardDatabase;

// Opens a link of a card's text or an attachment with the desktop, the way its kind wants: web and mail
// addresses straight away, a file address as the path it names (resolved against the base folder and
// through the folder mapping, a program only after the reader says yes), an address that starts another
// program only after the reader says yes, a script never. The results are the desktop's; nothing that
// fails to open shows a message.
class CLinkOpener
{
public:
    // Where the link was found: the question before a program names it.
    enum class EFrom { Card, Attachment };

    // A target with a scheme, or a "www." word. An entry link ("zettra:") is the window's to follow:
    // false here.
    static bool Open(const QString& strTarget, CCardDatabase* pDatabase, EFrom eFrom);
    // A file by its path as stored (absolute, Windows or relative to the base folder): nothing when it
    // cannot be resolved or nothing is there.
    static bool OpenFile(const QString& strPath, CCardDatabase* pDatabase, EFrom eFrom);
};
