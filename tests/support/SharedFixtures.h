#pragma once

#include <QDir>
#include <QString>

// The folder of fixtures shared beside the project (real Access files, reference databases, RTF files),
// empty when this checkout has none; the tests that need it skip then. ZETTRA_SHARED_FIXTURES is set
// for every test target.
inline QString SharedFixtures()
{
#ifdef ZETTRA_SHARED_FIXTURES
    const QString strPath = QStringLiteral(ZETTRA_SHARED_FIXTURES);
    if (QDir(strPath).exists())
        return strPath;
#endif
    return {};
}
