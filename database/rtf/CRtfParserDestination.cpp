/*
 * Handles the RTF keywords that open or redirect destinations, along with the picture and
 * hyperlink work that follows from them. OnDestinationKeyword changes m_state.eDest through
 * EnterDestination, which decides where later text goes. It returns false for keywords it does not
 * handle, so other handlers can take them. While the Picture destination is open, picture keywords
 * fill m_picture, and InsertPicture turns the finished picture into a document resource. When a
 * field result begins, HyperlinkTarget parses the field instruction gathered in m_vecFields, and
 * the link index goes into m_state.chr for the formatting of the result.
 */
#include "database/rtf/CRtfParser.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

bool CRtfParser::OnDestinationKeyword(ERtfKeyword eKeyword)
{
    switch (eKeyword) {
    case ERtfKeyword::PnText:
        // No text of ours, but it tells where its writer started counting again.
        if (m_state.eDest == ERtfDestination::Text) {
            // The shown label is collected afresh for each \pntext. TakeListLabel reads it and
            // clears it when the paragraph ends.
            m_pnMarks.strShown.clear();
            EnterDestination(ERtfDestination::PnShown);
        } else {
            EnterDestination(ERtfDestination::Skip);
        }
        break;
    case ERtfKeyword::ListText:
    case ERtfKeyword::NonShpPict:
    case ERtfKeyword::NoNestTables:
        // Labels and fallbacks for readers that cannot do lists, nested tables or shapes.
        EnterDestination(ERtfDestination::Skip);
        break;
    case ERtfKeyword::Pn:
        m_lists.BeginPn();
        EnterDestination(ERtfDestination::Pn);
        break;
    case ERtfKeyword::Pict:
        // Pictures outside body text, such as those in a font table or a field instruction, are
        // skipped whole. In body text, m_picture starts empty so that no data from an earlier
        // picture remains.
        if (m_state.eDest != ERtfDestination::Text) {
            EnterDestination(ERtfDestination::Skip);
        } else {
            m_picture.Reset();
            EnterDestination(ERtfDestination::Picture);
        }
        break;
    case ERtfKeyword::Object:
    case ERtfKeyword::Shp:
    case ERtfKeyword::Upr:
        // The active destination is recorded in eResumeDest before the group's content is skipped
        // up to a result part.
        m_state.eResumeDest = m_state.eDest;
        EnterDestination(ERtfDestination::SkipUntilResult);
        break;
    case ERtfKeyword::Result:
    case ERtfKeyword::ShpRslt:
    case ERtfKeyword::ShpPict:
    case ERtfKeyword::Ud:
    case ERtfKeyword::NestTableProps:
        // Read as ordinary content of the enclosing group.
        break;
    case ERtfKeyword::Field:
        // Each \field gets its own entry, and nField is the index of the newest one; for example,
        // it is 0 for the first field of the parse.
        m_vecFields.emplace_back();
        m_state.nField = int(m_vecFields.size()) - 1;
        break;
    case ERtfKeyword::FldInst:
        EnterDestination(ERtfDestination::FieldInstruction);
        break;
    case ERtfKeyword::FldRslt:
        // The bounds check covers a \fldrslt whose nField names no entry. Only HYPERLINK
        // instructions give a non-empty target; other fields leave the result text unlinked.
        if (m_state.nField >= 0 && size_t(m_state.nField) < m_vecFields.size()) {
            const QString strTarget = HyperlinkTarget(m_vecFields[size_t(m_state.nField)].strInstruction);
            if (!strTarget.isEmpty()) {
                m_links.append(strTarget);
                // The link is referenced by its index in m_links, and that index is set on the
                // current character state.
                m_state.chr.nLink = int(m_links.size()) - 1;
            }
        }
        break;
    default:
        return false;
    }
    return true;
}

void CRtfParser::OnPictureKeyword(ERtfKeyword eKeyword, int nParam)
{
    // Every parameter is clamped to 0..1 << 24 (16777216), so negative sizes and scales become 0.
    const int nClamped = std::clamp(nParam, 0, 1 << 24);
    switch (eKeyword) {
    case ERtfKeyword::PngBlip:
        m_picture.SetType(CRtfPicture::EType::Png);
        break;
    case ERtfKeyword::JpegBlip:
        m_picture.SetType(CRtfPicture::EType::Jpeg);
        break;
    case ERtfKeyword::WMetafile:
        m_picture.SetType(CRtfPicture::EType::Wmf);
        break;
    case ERtfKeyword::EmfBlip:
        m_picture.SetType(CRtfPicture::EType::Emf);
        break;
    case ERtfKeyword::DiBitmap:
        m_picture.SetType(CRtfPicture::EType::Dib);
        break;
    case ERtfKeyword::WBitmap:
        m_picture.SetType(CRtfPicture::EType::Ddb);
        break;
    case ERtfKeyword::PicW:
        m_picture.SetWidth(nClamped);
        break;
    case ERtfKeyword::PicH:
        m_picture.SetHeight(nClamped);
        break;
    case ERtfKeyword::PicWGoal:
        m_picture.SetGoalWidth(nClamped);
        break;
    case ERtfKeyword::PicHGoal:
        m_picture.SetGoalHeight(nClamped);
        break;
    case ERtfKeyword::PicScaleX:
        m_picture.SetScaleX(nClamped);
        break;
    case ERtfKeyword::PicScaleY:
        m_picture.SetScaleY(nClamped);
        break;
    case ERtfKeyword::Pict:
        // A picture inside a picture is damage; its data must not end up in the outer one.
        EnterDestination(ERtfDestination::Skip);
        break;
    default:
        break;
    }
}

void CRtfParser::InsertPicture()
{
    // For the text alone a picture is only a place in its paragraph.
    if (!m_pDocument) {
        m_builder.AddImage(QTextImageFormat());
        return;
    }
    QImage image;
    QSizeF size;
    m_picture.Render(image, size);
    // Each call takes a higher number, giving rtf-image:1, rtf-image:2 and so on, so the pictures
    // of one parser get distinct resource names.
    const QString strName = QStringLiteral("rtf-image:%1").arg(++m_nImages);
    m_pDocument->addResource(QTextDocument::ImageResource, QUrl(strName), image);
    QTextImageFormat fmt;
    fmt.setName(strName);
    // The format carries the display size from Render. The resource image itself may be larger, as
    // it is for oversampled metafiles.
    fmt.setWidth(size.width());
    fmt.setHeight(size.height());
    const QTextCharFormat& charFmt = m_formatter.CharFormat(m_state.chr);
    // Inside a hyperlink field result, the picture becomes part of the same link.
    if (charFmt.isAnchor()) {
        fmt.setAnchor(true);
        fmt.setAnchorHref(charFmt.anchorHref());
    }
    m_builder.AddImage(fmt);
}

QString CRtfParser::HyperlinkTarget(const QString& strInstruction)
{
    // HYPERLINK "target" [\l "bookmark"] [\o "tooltip"] ..., with the field syntax's own escapes.
    const QString strTrimmed = strInstruction.trimmed();
    // Any other field kind yields an empty target, which OnDestinationKeyword treats as no link.
    if (!strTrimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};

    struct SToken
    {
        bool bSwitch = false;
        QString strText;
    };
    std::vector<SToken> vecTokens;
    const qsizetype n = strTrimmed.size();
    // Tokenizing starts after the 9 letters of HYPERLINK. The tokens are switches (a backslash
    // plus one letter, lowercased), quoted arguments and bare words.
    qsizetype i = 9;
    while (i < n) {
        const QChar ch = strTrimmed.at(i);
        if (ch.isSpace()) {
            ++i;
        } else if (ch == u'\\' && i + 1 < n && strTrimmed.at(i + 1).isLetter()) {
            vecTokens.push_back({true, strTrimmed.at(i + 1).toLower()});
            i += 2;
        } else if (ch == u'"') {
            QString strArgument;
            for (++i; i < n && strTrimmed.at(i) != u'"'; ++i) {
                if (strTrimmed.at(i) == u'\\' && i + 1 < n
                    && (strTrimmed.at(i + 1) == u'\\' || strTrimmed.at(i + 1) == u'"'))
                    ++i;
                strArgument += strTrimmed.at(i);
            }
            // Steps past the closing quote. At the end of the input, i becomes n + 1 and the outer
            // loop stops.
            ++i;
            vecTokens.push_back({false, strArgument.trimmed()});
        } else {
            const qsizetype nStart = i;
            while (i < n && !strTrimmed.at(i).isSpace())
                ++i;
            vecTokens.push_back({false, strTrimmed.mid(nStart, i - nStart)});
        }
    }

    QString strTarget;
    QString strBookmark;
    bool bHaveTarget = false;
    for (size_t t = 0; t < vecTokens.size(); ++t) {
        const SToken& token = vecTokens[t];
        if (token.bSwitch) {
            // \l takes the bookmark; \o, \t and \m take an argument we do not need; \n takes none.
            const bool bTakesArgument = token.strText != u"n";
            if (bTakesArgument && t + 1 < vecTokens.size() && !vecTokens[t + 1].bSwitch) {
                if (token.strText == u"l")
                    strBookmark = vecTokens[t + 1].strText;
                ++t;
            }
        } else if (!bHaveTarget) {
            strTarget = token.strText;
            bHaveTarget = true;
        }
    }
    // A bookmark with no target yields just #top.
    if (!strBookmark.isEmpty())
        strTarget += u'#' + strBookmark;
    return strTarget;
}
