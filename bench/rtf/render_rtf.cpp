// Development aid for comparing the reader's look with other programs: renders RTF files offscreen
// into PNG images at 96 dpi, the text 16 cm wide as on an A4 page with 2.5 cm margins. With a page
// image NAME.other.png beside FILE.rtf (e.g. from LibreOffice: --convert-to pdf, then pdftoppm -r 96
// -png -singlefile), it also writes NAME.pair.png: our rendering left, the other one trimmed right.
//
//   render_rtf OUTDIR FILE.rtf...

#include "database/rtf/CRtfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

#include <cstdio>

namespace {

// The part of a page image that is not white.
QRect ContentRect(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(pLine[x]) < 245)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage Pair(const QImage& ours, const QImage& other)
{
    const QImage page = other.convertToFormat(QImage::Format_RGB32);
    const QRect content = ContentRect(page).adjusted(-24, -24, 24, 24).intersected(page.rect());
    const QImage trimmed = page.copy(content);
    QImage pair(ours.width() + trimmed.width() + 8, std::max(ours.height(), trimmed.height()), QImage::Format_RGB32);
    pair.fill(Qt::white);
    QPainter painter(&pair);
    painter.drawImage(0, 0, ours);
    painter.fillRect(ours.width() + 3, 0, 2, pair.height(), Qt::gray);
    painter.drawImage(ours.width() + 8, 0, trimmed);
    return pair;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: render_rtf OUTDIR FILE.rtf...\n");
        return 2;
    }
    const QDir outDir(arguments.at(1));
    constexpr qreal TextWidth = 16 / 2.54 * 96;
    constexpr int Margin = 24;
    for (const QString& strPath : arguments.mid(2)) {
        QFile file(strPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(strPath));
            return 1;
        }
        QTextDocument document;
        CRtfReader::Read(file.readAll(), &document);
        document.setDocumentMargin(0);
        document.setTextWidth(TextWidth);
        const QSizeF size = document.size();
        // Tables wider than the text run into the right margin, as on paper.
        const int nWidth = int(std::max(TextWidth, size.width()));
        QImage image(QSize(nWidth + 2 * Margin, int(size.height()) + 2 * Margin), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(Margin, Margin);
        document.drawContents(&painter);
        painter.end();
        const QFileInfo info(strPath);
        const QString strOut = outDir.filePath(info.completeBaseName() + QStringLiteral(".qt.png"));
        if (!image.save(strOut))
            return 1;
        std::printf("%s\n", qPrintable(strOut));

        const QImage other(info.dir().filePath(info.completeBaseName() + QStringLiteral(".other.png")));
        if (!other.isNull()) {
            const QString strPair = outDir.filePath(info.completeBaseName() + QStringLiteral(".pair.png"));
            if (!Pair(image, other).save(strPair))
                return 1;
            std::printf("%s\n", qPrintable(strPair));
        }
    }
    return 0;
}
