#include "catalogue/bookmark_texts.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

Bookmark bookmarkOf(const QString &title, const QString &speaker, qint64 positionMs, const QString &note, const QString &url,
                    const QString &id = QStringLiteral("1"))
{
    Bookmark b;
    b.id = id + QString::number(positionMs);
    b.item = LibraryItem{LibraryItem::Kind::Audio, id};
    b.snapshot.title = title;
    b.snapshot.speaker = speaker;
    b.snapshot.url = url;
    b.positionMs = positionMs;
    b.note = note;
    return b;
}

// The document as a Markdown renderer (Qt's, over md4c) makes it: one line per block,
// "H1:" for a heading, "L:" for a list's, "P:" for any other, and a link's target
// after "|". A hard line break starts a block of its own, a soft one is a space.
QStringList rendered(const QString &markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.blockFormat().headingLevel() > 0 ? QStringLiteral("H%1:").arg(block.blockFormat().headingLevel())
                       : block.textList()                     ? QStringLiteral("L:")
                                                              : QStringLiteral("P:");
        line += block.text();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // An address written out in a text may be made a link to itself: it shows
            // as written all the same.
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && format.anchorHref() != it.fragment().text())
                line += u'|' + format.anchorHref();
        }
        blocks.append(line);
    }
    return blocks;
}

const QString address = QStringLiteral("https://media.example.org/a/1.mp3");

} // namespace

// The texts a bookmark is handed on as: one line to copy, and Markdown that a
// renderer shows exactly as the listener and the catalogue wrote it.
class TestBookmarkTexts : public QObject
{
    Q_OBJECT

private slots:
    void copyText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("copied");
        QTest::newRow("every part") << "讲道" << "王明道" << qint64(754'900) << "第一点" << address
                                    << "讲道 — 王明道 — 12:34 — 第一点\n" + address + "#t=754";
        QTest::newRow("markup and line breaks in the note")
            << "讲道" << "王明道" << qint64(42'000) << "要<b>记住</b>\r\n第二行\n第三行\r" << address
            << "讲道 — 王明道 — 0:42 — 要<b>记住</b> 第二行 第三行\n" + address + "#t=42";
        QTest::newRow("no speaker, no note, past an hour") << "讲道" << QString() << qint64(3'723'000) << "  \n " << address
                                                           << "讲道 — 1:02:03\n" + address + "#t=3723";
        QTest::newRow("a fragment replaced") << "影片" << "" << qint64(10'000) << "" << "HTTPS://v.example.org/v.mp4?a=1#t=99&x"
                                             << "影片 — 0:10\nHTTPS://v.example.org/v.mp4?a=1#t=10";
        QTest::newRow("not a web address") << "讲道" << "" << qint64(10'000) << "" << "ftp://media.example.org/1.mp3#x"
                                           << "讲道 — 0:10\nftp://media.example.org/1.mp3#x";
        QTest::newRow("a local file") << "讲道" << "" << qint64(10'000) << "" << "file:///home/me/1.mp3"
                                      << "讲道 — 0:10\nfile:///home/me/1.mp3";
        QTest::newRow("no address") << "讲道" << "王明道" << qint64(0) << "" << QString() << "讲道 — 王明道 — 0:00";
    }

    void copyText()
    {
        QFETCH(QString, title);
        QFETCH(QString, speaker);
        QFETCH(qint64, positionMs);
        QFETCH(QString, note);
        QFETCH(QString, url);
        QFETCH(QString, copied);
        QCOMPARE(BookmarkTexts::copyText(bookmarkOf(title, speaker, positionMs, note, url)), copied);
    }

    // Each text as the title, the speaker and the note of one bookmark: the heading
    // and the list item show it as it is, and the link goes to the moment.
    void markdownShowsTextsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"<b>粗体</b> &amp; <!-- x -->", "*星* _下划_ **粗** __粗__ `代码` ~~删~~",
                                 "[链接](https://x.org) ![图](y.png) <https://z.org>", "# 不是标题 #", "a\\b\\\\c\\",
                                 "1. 不是列表", "2) 也不是", "- 不是", "+ 不是", "> 不是引用", "---", "===",
                                 "| a | b |", "Dr. 王 = 3 - 1 + 2!", "第 #1 讲 #"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void markdownShowsTextsAsTyped()
    {
        QFETCH(QString, text);
        const QString markdown = BookmarkTexts::markdown({bookmarkOf(text, text, 754'000, text, address)});
        QCOMPARE(rendered(markdown), (QStringList{"H1:" + text + " — " + text, "L:12:34 " + text + "|" + address + "#t=754"}));
    }

    // Groups of bookmarks as given; a note's line breaks kept as hard line breaks
    // within its list item; an address that breaks a link's syntax still links; an
    // item without a web address is listed by its times alone.
    void markdownDocument()
    {
        const QString odd = QStringLiteral("https://media.example.org/a (1)/<x>.mp3#old");
        const QString markdown = BookmarkTexts::markdown({
            bookmarkOf(QStringLiteral("讲道"), QStringLiteral("王明道"), 60'000, QStringLiteral("第一行\n- 第二行\r\n\n1. 第四行\n===\n"), odd),
            bookmarkOf(QStringLiteral("讲道"), QStringLiteral("王明道"), 754'000, QString(), odd),
            bookmarkOf(QStringLiteral("本地"), QString(), 5'000, QStringLiteral("注"), QStringLiteral("file:///a.mp3"), QStringLiteral("2")),
        });
        const QString target = QStringLiteral("https://media.example.org/a%20(1)/%3Cx%3E.mp3#t=");
        QCOMPARE(rendered(markdown), (QStringList{
                                         "H1:讲道 — 王明道",
                                         "L:1:00 第一行|" + target + "60",
                                         "L:- 第二行",
                                         "L:",
                                         "L:1. 第四行",
                                         "L:===",
                                         "L:12:34|" + target + "754",
                                         "H1:本地",
                                         "L:0:05 注",
                                     }));
        // The breaks are hard ones within the item, not items of their own.
        QVERIFY2(markdown.contains(QStringLiteral("第一行\\\n  \\- 第二行\\\n  \\\n  1\\. 第四行\\\n  \\===\n")), qPrintable(markdown));
    }
};

QTEST_MAIN(TestBookmarkTexts)
#include "test_bookmark_texts.moc"
