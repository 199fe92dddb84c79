// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnmlencoding.h"

#include "pnmlmessages.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

using namespace netfiles;

namespace {

// Where the first byte lies that is no part of well-formed UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included), and that byte;
// none when all is well.
struct TBadByte {
    qint64 line, column;
    unsigned char byte;
};
std::optional<TBadByte> invalidUtf8(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qint64 line = 1, column = 1;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool fine = length > 0 && i + length <= n;
        for (int k = 1; fine && k < length; ++k)
            fine = k == 1 ? b[i + k] >= low && b[i + k] <= high : b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (!fine)
            return TBadByte{line, column, lead};
        if (lead == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += length;
    }
    return std::nullopt;
}

// The encoding the first bytes show: a byte order mark, or the first
// character '<' written in two or four bytes. None for one byte a character
// (UTF-8, or an encoding such as ISO-8859-1 that the declaration names).
struct TByteForm {
    QStringConverter::Encoding encoding;
    int unitBytes; // 1 for UTF-8 with its byte order mark
    bool littleEndian;
};
std::optional<TByteForm> byteForm(const QByteArray &b)
{
    using E = QStringConverter;
    if (b.startsWith("\xEF\xBB\xBF"))
        return TByteForm{E::Utf8, 1, false};
    if (b.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)) || b.startsWith(QByteArray("\x00\x00\x00<", 4)))
        return TByteForm{E::Utf32BE, 4, false};
    if (b.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || b.startsWith(QByteArray("<\x00\x00\x00", 4)))
        return TByteForm{E::Utf32LE, 4, true};
    if (b.startsWith("\xFE\xFF") || b.startsWith(QByteArray("\x00<", 2)))
        return TByteForm{E::Utf16BE, 2, false};
    if (b.startsWith("\xFF\xFE") || b.startsWith(QByteArray("<\x00", 2)))
        return TByteForm{E::Utf16LE, 2, true};
    return std::nullopt;
}

QString formName(const TByteForm &form)
{
    if (form.unitBytes == 1)
        return QStringLiteral("UTF-8 (it begins with UTF-8's byte order mark)");
    return QStringLiteral("%1-endian UTF-%2")
        .arg(form.littleEndian ? QLatin1String("little") : QLatin1String("big"))
        .arg(form.unitBytes * 8);
}

// The encoding the XML declaration at the text's start names, if it names
// one: the whole declaration is read, however much white space it holds, up
// to the "?>" that ends it (nothing in a declaration holds one).
std::optional<QString> declaredEncoding(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    static const QRegularExpression opening(QStringLiteral("^<\\?xml[ \\t\\r\\n]"));
    if (!opening.match(text).hasMatch())
        return std::nullopt;
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    const QStringView declaration = text.first(end < 0 ? text.size() : end);
    static const QRegularExpression encoding(
        QStringLiteral("[ \\t\\r\\n]encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = encoding.match(declaration);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2);
}

// Bytes a character in the encoding named: 2 for UTF-16 and UCS-2, 4 for
// UTF-32 and UCS-4, 1 for UTF-8 and the rest.
int unitBytesOf(const QString &name)
{
    using E = QStringConverter;
    if (const std::optional<E::Encoding> encoding = E::encodingForName(name.toLatin1().constData())) {
        switch (*encoding) {
        case E::Utf16:
        case E::Utf16LE:
        case E::Utf16BE: return 2;
        case E::Utf32:
        case E::Utf32LE:
        case E::Utf32BE: return 4;
        default: return 1;
        }
    }
    static const QRegularExpression ucs(
        QStringLiteral("^(iso-10646-)?ucs-?([24])$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = ucs.match(name);
    return match.hasMatch() ? match.captured(2).toInt() : 1;
}

bool isUtf8Name(const QString &name)
{
    return QStringConverter::encodingForName(name.toLatin1().constData()) == QStringConverter::Utf8;
}

TPnmlError declaredButWritten(const QString &declared, const QString &written)
{
    return TPnmlError{{}, {},
        QStringLiteral("the file declares the encoding \"%1\", but it is written in %2: it cannot be both, so it was "
                       "not read")
            .arg(shown(declared), written)};
}

// The bytes as text, where they are what the file says they are.
std::variant<QString, TPnmlError> decoded(const QByteArray &bytes)
{
    const std::optional<TByteForm> form = byteForm(bytes);
    if (form && form->unitBytes > 1) {
        QStringDecoder decoder(form->encoding);
        QString text = decoder.decode(bytes);
        if (decoder.hasError() || bytes.size() % form->unitBytes != 0)
            return TPnmlError{{}, {},
                QStringLiteral("the file begins in %1 but does not go on in it: it holds bytes that are no "
                               "characters of it, or ends in the middle of one")
                    .arg(formName(*form))};
        if (const std::optional<QString> declared = declaredEncoding(text)) {
            const auto endian = declared->right(2).toUpper();
            if (unitBytesOf(*declared) != form->unitBytes || (endian == QLatin1String("LE") && !form->littleEndian)
                || (endian == QLatin1String("BE") && form->littleEndian))
                return declaredButWritten(*declared, formName(*form));
        }
        return text;
    }
    // One byte a character: the declaration, if any, is ASCII, whatever the
    // encoding it names.
    const qsizetype bom = form ? 3 : 0;
    const qsizetype end = bytes.indexOf("?>", bom);
    const std::optional<QString> declared
        = declaredEncoding(end < 0 ? QString() : QString::fromLatin1(bytes.constData() + bom, end + 2 - bom));
    if (declared && !isUtf8Name(*declared)) {
        if (form) // UTF-8's byte order mark
            return declaredButWritten(*declared, formName(*form));
        if (unitBytesOf(*declared) > 1)
            return declaredButWritten(*declared, QStringLiteral("an encoding of one byte a character, such as UTF-8"));
        QStringDecoder decoder(declared->toLatin1().constData());
        if (!decoder.isValid())
            return TPnmlError{{}, {},
                QStringLiteral("the file declares the encoding \"%1\", which this program does not know")
                    .arg(shown(*declared))};
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return TPnmlError{{}, {},
                QStringLiteral("the file declares the encoding \"%1\", but it holds bytes that are no characters "
                               "of %1: it is written in another encoding")
                    .arg(shown(*declared))};
        return text;
    }
    if (const std::optional<TBadByte> bad = invalidUtf8(bytes))
        return TPnmlError{{}, lineAndColumn(bad->line, bad->column),
            (declared ? QStringLiteral("the file declares the encoding UTF-8, but the byte 0x%1 here begins no UTF-8 "
                                       "character: it is written in another encoding")
                      : QStringLiteral("not UTF-8: the byte 0x%1 here begins no UTF-8 character; a file that "
                                       "declares no encoding must be written in UTF-8"))
                .arg(bad->byte, 2, 16, QLatin1Char('0'))};
    return QStringDecoder(QStringConverter::Utf8).decode(bytes);
}

// The first character that XML allows nowhere, not even in a comment: the
// controls but tab and the line ends, U+FFFE, U+FFFF and a surrogate that is
// not half of a pair.
qsizetype forbiddenCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xD800)
            continue; // most of any file
        if (c == '\t' || c == '\n' || c == '\r' || (c > 0xDFFF && c < 0xFFFE))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

} // namespace

namespace netfiles {

std::variant<QString, TPnmlError> pnmlText(const QByteArray &bytes)
{
    std::variant<QString, TPnmlError> text = decoded(bytes);
    if (const QString *t = std::get_if<QString>(&text)) {
        const qsizetype at = forbiddenCharacter(*t);
        if (at >= 0) {
            const char16_t c = t->at(at).unicode();
            return TPnmlError{{}, whereIn(*t, at),
                QStringLiteral("the %1 <U+%2>, which no XML file holds: the file is damaged, or not XML")
                    .arg(c < 0x20 ? QLatin1String("control character") : QLatin1String("character"))
                    .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'))};
        }
    }
    return text;
}

} // namespace netfiles
