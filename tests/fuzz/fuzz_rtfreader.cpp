// libFuzzer target: any bytes given as a card text must become a document in bounded time and memory,
// and the text read without a document must be that document's text.

#include "database/rtf/CRtfReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    // Pictures are decoded into images, which needs the GUI module, but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* s_pApp = new QGuiApplication(*pArgc, *pArgv);
    Q_UNUSED(s_pApp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    QTextDocument document;
    CRtfReader::Read(rtf, &document);
    // The text alone comes from the parser without a document and must be the document's text exactly.
    if (CRtfReader::PlainText(rtf) != CRtfReader::PlainText(document))
        std::abort();
    return 0;
}
