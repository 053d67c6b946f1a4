#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// One {\pict ...} group: its format, sizes and data, and the image the document shows for it.
class CRtfPicture
{
public:
    enum class EType { Unknown, Png, Jpeg, Wmf, Emf, Dib, Ddb };

    // Displayed pictures are kept below this many pixels a side; a header may claim anything.
    static constexpr int MaxDisplaySide = 8192;

    void Reset();

    void SetType(EType eType) { m_eType = eType; }
    void SetWidth(int n) { m_nWidth = n; }
    void SetHeight(int n) { m_nHeight = n; }
    void SetGoalWidth(int n) { m_nGoalWidth = n; }
    void SetGoalHeight(int n) { m_nGoalHeight = n; }
    void SetScaleX(int n) { m_nScaleX = n; }
    void SetScaleY(int n) { m_nScaleY = n; }

    // Hex digits as written in the RTF; anything else in between is ignored.
    void AppendHex(QByteArrayView text);
    void AppendBinary(QByteArrayView data);

    const QByteArray& Data() const { return m_baData; }

    // Size in pixels (96 dpi) at which the document shows the picture, and the image for it. When the
    // data cannot be decoded the image is a neutral placeholder of that size, so the layout of the
    // text around it stays as it was on Windows.
    void Render(QImage& imageOut, QSizeF& sizeOut) const;

    static QImage Placeholder(QSize size);

private:
    QSizeF DisplaySize(QSizeF naturalSize) const;

    EType m_eType = EType::Unknown;
    int m_nWidth = 0; // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int m_nHeight = 0;
    int m_nGoalWidth = 0; // \picwgoal: twips
    int m_nGoalHeight = 0;
    int m_nScaleX = 100;
    int m_nScaleY = 100;
    QByteArray m_baData;
    int m_nPendingNibble = -1;
};
