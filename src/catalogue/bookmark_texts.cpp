#include "catalogue/bookmark_texts.h"
#include "catalogue/entry_texts.h"
#include "common/address_rule.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace BookmarkTexts {

namespace {

const QString dash = QStringLiteral(" — ");

// The text's lines: a line break is \n, \r\n, \r or Unicode's line and paragraph
// separators; the text is trimmed first, so it neither starts nor ends with one.
QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    return text.trimmed().split(lineBreak);
}

QString oneLine(const QString &text)
{
    return linesOf(text).join(u' ').trimmed();
}

QString joinedPresent(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(dash);
}

// A link's destination as CommonMark reads it unbracketed: no spaces or control
// characters, angle brackets encoded, parentheses and backslashes escaped.
QString markdownDestination(const QString &address)
{
    QString out;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'<' || c == u'>')
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else if (c == u'(' || c == u')' || c == u'\\')
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out;
}

QString untitled()
{
    return QCoreApplication::translate("BookmarkTexts", "无标题");
}

} // namespace

QString addressAt(const QString &address, qint64 positionMs)
{
    if (!AddressRule::allows(address, AddressRule::Use::Shared))
        return address;
    const qsizetype hash = address.indexOf(u'#');
    const QString bare = hash < 0 ? address : address.first(hash);
    return bare + QStringLiteral("#t=%1").arg(std::max<qint64>(positionMs, 0) / 1000);
}

QString copyText(const Bookmark &bookmark)
{
    const ItemSnapshot &s = bookmark.snapshot;
    const QString line = joinedPresent({oneLine(s.title), oneLine(s.speaker), EntryTexts::clock(bookmark.positionMs),
                                        oneLine(bookmark.note)});
    const QString address = addressAt(s.url.trimmed(), bookmark.positionMs);
    return address.isEmpty() ? line : line + u'\n' + address;
}

QString heading(const ItemSnapshot &snapshot)
{
    const QString text = joinedPresent({oneLine(snapshot.title), oneLine(snapshot.speaker)});
    return text.isEmpty() ? untitled() : text;
}

QString escapedForMarkdown(const QString &text)
{
    // Punctuation that may start markup anywhere in a line. Escaping a character
    // that would not have started any is harmless: a backslash before ASCII
    // punctuation always shows the character alone.
    static const QString inlineMarks = QStringLiteral("\\`*_[]<>&~|#");
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        QString escaped;
        escaped.reserve(line.size() + 8);
        qsizetype i = 0;
        // At the start of a line: a list item ("-", "+", "1." or "1)"), a rule or a
        // heading's underline ("---", "===").
        while (i < line.size() && line.at(i) == u' ')
            escaped += line.at(i++);
        qsizetype digits = i;
        while (digits < line.size() && line.at(digits).isDigit() && line.at(digits).unicode() < 0x80)
            ++digits;
        if (digits > i && digits < line.size() && (line.at(digits) == u'.' || line.at(digits) == u')')) {
            escaped += line.sliced(i, digits - i) + u'\\' + line.at(digits);
            i = digits + 1;
        } else if (i < line.size() && (line.at(i) == u'-' || line.at(i) == u'+' || line.at(i) == u'=')) {
            escaped += u'\\' + QString(line.at(i++));
        }
        for (; i < line.size(); ++i) {
            if (inlineMarks.contains(line.at(i)))
                escaped += u'\\';
            escaped += line.at(i);
        }
        lines.append(escaped);
    }
    return lines.join(u'\n');
}

QString markdown(const QList<Bookmark> &bookmarks)
{
    QString out;
    const LibraryItem *group = nullptr;
    for (const Bookmark &bookmark : bookmarks) {
        if (!group || !(*group == bookmark.item)) {
            if (group)
                out += u'\n';
            out += QStringLiteral("# ") + escapedForMarkdown(heading(bookmark.snapshot)) + QStringLiteral("\n\n");
            group = &bookmark.item;
        }
        const QString time = EntryTexts::clock(bookmark.positionMs);
        const QString address = addressAt(bookmark.snapshot.url.trimmed(), bookmark.positionMs);
        out += QStringLiteral("- ");
        if (AddressRule::allows(address, AddressRule::Use::Shared))
            out += QStringLiteral("[%1](%2)").arg(time, markdownDestination(address));
        else
            out += time;
        // Each line of the note in the list item's paragraph, the breaks between
        // them hard ones (a backslash at the end of the line).
        const QString note = bookmark.note.trimmed();
        if (!note.isEmpty())
            out += u' ' + escapedForMarkdown(linesOf(note).join(u'\n')).replace(u'\n', QStringLiteral("\\\n  "));
        out += u'\n';
    }
    return out;
}

} // namespace BookmarkTexts
