#pragma once

#include <QByteArrayView>

#include <string_view>

// Splits RTF bytes into groups, control words, control symbols, hex escapes and runs of plain text.
//
// The tokenizer knows nothing about destinations or state; it never fails. Malformed input (a lone
// backslash at the end, a \' without hex digits, a number with a hundred digits) yields the nearest
// sensible token so that the reader can go on, because RichEdit also shows whatever it could read.
class CRtfTokenizer
{
public:
    enum class Type {
        End,
        GroupStart,
        GroupEnd,
        ControlWord, // \name or \nameN
        ControlSymbol, // \ followed by one non-letter, e.g. \~ \{ \*
        HexByte, // \'xx
        Text, // bytes without meaning to RTF; may contain NUL
    };

    // Longest control word we look up; RTF allows 32 letters, longer ones are read and treated as unknown.
    static constexpr int MaxWordLength = 32;

    struct Token
    {
        Type eType = Type::End;
        std::string_view svWord; // ControlWord: the letters; empty when the word was too long
        bool bHasParam = false;
        int nParam = 0; // clamped to the int range
        char chSymbol = 0; // ControlSymbol
        uchar nByte = 0; // HexByte
        QByteArrayView text; // Text
    };

    explicit CRtfTokenizer(QByteArrayView data);

    Token Next();

    // The raw bytes after \binN. Lengths beyond the end of the input are cut to what is there.
    QByteArrayView TakeBinary(qint64 nLength);

    qsizetype Position() const { return m_nPos; }
    qsizetype Size() const { return m_data.size(); }

private:
    QByteArrayView m_data;
    qsizetype m_nPos = 0;
};
