#include "catalogue/uri_encoding.h"

namespace {

bool keptAsIs(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    switch (c) {
    case u'!': case u'#': case u'$': case u'&': case u'\'': case u'(': case u')': case u'*':
    case u'+': case u',': case u'-': case u'.': case u'/': case u':': case u';': case u'=':
    case u'?': case u'@': case u'_': case u'~':
        return true;
    default:
        return false;
    }
}

void appendByte(QString &out, unsigned b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(hex[b >> 4]);
    out += QLatin1Char(hex[b & 0xF]);
}

// The code point's UTF-8 bytes, each as %XX.
void appendEscaped(QString &out, char32_t cp)
{
    if (cp < 0x80) {
        appendByte(out, cp);
    } else if (cp < 0x800) {
        appendByte(out, 0xC0 | (cp >> 6));
        appendByte(out, 0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        appendByte(out, 0xE0 | (cp >> 12));
        appendByte(out, 0x80 | ((cp >> 6) & 0x3F));
        appendByte(out, 0x80 | (cp & 0x3F));
    } else {
        appendByte(out, 0xF0 | (cp >> 18));
        appendByte(out, 0x80 | ((cp >> 12) & 0x3F));
        appendByte(out, 0x80 | ((cp >> 6) & 0x3F));
        appendByte(out, 0x80 | (cp & 0x3F));
    }
}

} // namespace

QString encodeUri(const QString &uri)
{
    QString out;
    out.reserve(uri.size() * 3);
    for (qsizetype i = 0; i < uri.size(); ++i) {
        const char16_t c = uri.at(i).unicode();
        if (keptAsIs(c)) {
            out += QChar(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < uri.size() && QChar::isLowSurrogate(uri.at(i + 1).unicode())) {
            appendEscaped(out, QChar::surrogateToUcs4(c, uri.at(i + 1).unicode()));
            ++i;
            continue;
        }
        // ECMAScript throws a URIError on a lone surrogate; an address taken from the
        // catalogue must not stop a play request, so it is written as U+FFFD instead.
        if (QChar::isSurrogate(c)) {
            appendEscaped(out, 0xFFFD);
            continue;
        }
        appendEscaped(out, c);
    }
    return out;
}
