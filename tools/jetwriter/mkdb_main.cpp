// zettra-mkdb DESCRIPTION.json OUT.zdb: writes a Jet 4.0 database from a JSON description (see
// CJetWriterJson.h). For fixtures, the sample database and benchmarks only.

#include "tools/jetwriter/CJetWriter.h"
#include "tools/jetwriter/CJetWriterJson.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int Fail(const QString& strMessage)
{
    std::fprintf(stderr, "zettra-mkdb: %s\n", strMessage.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return Fail(u"usage: zettra-mkdb DESCRIPTION.json OUT.zdb"_s);

    CJetWriter writer;
    QString strError;
    if (!CJetWriterJson::Load(args[1], &writer, &strError))
        return Fail(strError);
    if (!writer.WriteFile(args[2], nullptr, &strError))
        return Fail(strError);
    return 0;
}
