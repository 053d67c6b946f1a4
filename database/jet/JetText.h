#pragma once

#include <QString>

#include <cstddef>

namespace JetText {

// Decodes a Jet 4 text value: UCS-2LE (surrogate pairs pass through as they are), or, when the bytes
// begin with FF FE, the compressed form in which each 0x00 byte switches between one-byte characters
// (high byte 0) and two-byte characters. An odd trailing byte is dropped.
QString Decode(const quint8* pData, std::size_t nLength);

} // namespace JetText
