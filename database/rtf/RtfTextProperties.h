#pragma once

#include <QTextFormat>

// Text properties the RTF reader sets in the documents it builds, for whoever reads them back.
namespace RtfTextProperty {

// Character property of list labels that Qt's lists cannot draw (a start number other than 1, a bullet
// other than Qt's three): the reader writes them into the paragraph as text, followed by a tab, so that
// they show and copy as in RichEdit. PlainText leaves them out.
constexpr int ListLabel = QTextFormat::UserProperty + 0x5255;

} // namespace RtfTextProperty
