/*
 * Checks how a table of texts is narrowed to the rows on screen, and how an address is
 * percent-encoded. Plain string lists become ValueColumns; ValueFilter turns those into dropdown
 * lists, or into the rows that fit a year and a speaker, and TextSearch narrows these rows further
 * by typed text. Row results are optional lists, compared as short strings, so "no restriction"
 * and "no row fits" stay distinct. The encoding cases stand apart and share nothing with the
 * table.
 */
#include "catalogue/text_search.h"
#include "catalogue/uri_encoding.h"
#include "catalogue/value_filter.h"

#include <QTest>

using ValueFilter::Order;

namespace {

// Row i of the column is values[i], so columns built from lists of equal length line up row by
// row. Null strings go in as they are, which the tests of missing values rely on.
ValueColumn columnOf(const QStringList &values, ValueColumn::Repeats repeats = ValueColumn::Repeats::Shared)
{
    ValueColumn column(repeats);
    for (const QString &value : values)
        column.append(value);
    // Comes once, after the last append and before the column is handed out, so each test reads a
    // finished column.
    column.finish();
    return column;
}

// The filtered list as QTest prints it: "all" for the full list itself, else the row indices.
QString shown(const std::optional<QList<int>> &rows)
{
    // No list and an empty list must not look alike: the first gives "all", the second joins to
    // the empty text, as the row "never together" expects.
    if (!rows)
        return QStringLiteral("all");
    QStringList out;
    for (const int i : *rows)
        out.append(QString::number(i));
    return out.join(u',');
}

} // namespace

// Qt Test pairs slots by name: x_data() fills the table, then x() runs once for each row of it.
// Rename both together, and keep the values of each row in the order and types of the addColumn
// calls, since QFETCH looks them up by column name.
class TestCatalogueFilters : public QObject
{
    Q_OBJECT

    // Year and speaker of the rows in table order; row 5 lacks both.
    const QStringList years{"2021", "2020", "2021", "2019", "2021", QString()};
    // Pairs with years by index: row 0 is 2021 with X, row 3 is 2019 with Z. The expected row
    // numbers below depend on these pairs, so changing one entry here changes many results.
    const QStringList speakers{"X", "X", "Y", "Z", "X", QString()};

private slots:
    void valueLists_data()
    {
        QTest::addColumn<QStringList>("values");
        // The enum travels as an int and is cast back in valueLists().
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const int up = int(Order::Ascending);
        const int down = int(Order::Descending);

        QTest::newRow("empty table") << QStringList{} << up << QStringList{"All"};
        QTest::newRow("empty table, years") << QStringList{} << down << QStringList{"All"};
        QTest::newRow("repeats listed once") << QStringList{"王明道", "李约翰", "王明道", "王明道"} << up
                                             << QStringList{"All", "李约翰", "王明道"};
        QTest::newRow("years newest first") << QStringList{"2019", "2021", "2020"} << down
                                            << QStringList{"All", "2021", "2020", "2019"};
        // 张 U+5F20 < 李 U+674E < 阿 U+963F: by code, not by pronunciation (a, li, zhang).
        QTest::newRow("code units, not locale")
            << QStringList{"bob", "Alice", "阿明", "alice", "李四", "Bob", "张三"} << up
            << QStringList{"All", "Alice", "Bob", "alice", "bob", "张三", "李四", "阿明"};
        // 😀 is stored as D83D DE00, which sorts before Ａ (FF21), though its code point is larger.
        QTest::newRow("surrogates by code unit") << QStringList{"Ａ", "😀"} << up << QStringList{"All", "😀", "Ａ"};
        QTest::newRow("prefix first") << QStringList{"ab", "a", "abc"} << up << QStringList{"All", "a", "ab", "abc"};
        // Descending turns round the values only; "All" keeps its place at the top.
        QTest::newRow("prefix last when descending") << QStringList{"ab", "a", "abc"} << down
                                                     << QStringList{"All", "abc", "ab", "a"};
        // A missing value reads as the empty text in the list, so the empty text is one
        // value, listed like any other.
        QTest::newRow("missing and empty are one value") << QStringList{QString(), "", "2020", QString()} << down
                                                         << QStringList{"All", "2020", ""};
        // The counterpart of the case above: the empty text is a prefix of every text, so it comes
        // first going up and last going down.
        QTest::newRow("the empty text sorts first") << QStringList{"Bob", "", "Alice"} << up
                                                    << QStringList{"All", "", "Alice", "Bob"};
        // Sorted as an ordinary value, "All" would land between "Alice" and "Bob". A table value
        // with that text instead merges with the entry at the top.
        QTest::newRow("All only once, first") << QStringList{"Bob", "All", "Alice"} << up
                                              << QStringList{"All", "Alice", "Bob"};
    }

    void valueLists()
    {
        QFETCH(QStringList, values);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // The values go in with their repeats, so valueList() has to drop duplicates itself and
        // not count on its caller.
        QCOMPARE(ValueFilter::valueList(values, Order(order)), expected);
        // The screens feed the list from a column's distinct values: the same result.
        QCOMPARE(ValueFilter::valueList(columnOf(values).distinctValues(), Order(order)), expected);
    }

    void columnKeepsTextsAndMissingValuesApart_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::newRow("shared") << int(ValueColumn::Repeats::Shared);
        QTest::newRow("unique") << int(ValueColumn::Repeats::Unique);
    }

    void columnKeepsTextsAndMissingValuesApart()
    {
        QFETCH(int, repeats);
        // Holds a repeat (rows 0 and 3), a missing value (row 1) and an empty text (row 2), so
        // each can be told from the others.
        const QStringList values{"王", QString(), "", "王", "Bob"};
        const ValueColumn column = columnOf(values, ValueColumn::Repeats(repeats));
        QCOMPARE(column.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(column.text(i), values.at(i));
            // Needed beside the text comparison, because QString's == treats a null and an empty
            // string as equal.
            QCOMPARE(column.isNull(i), values.at(i).isNull());
        }
        const QStringList distinct = column.distinctValues();
        // The missing value leads although it is in row 1; the others follow by first appearance,
        // rows 0, 2 and 4. The extra parentheses keep the macro from splitting the list at its
        // commas.
        QCOMPARE(distinct, (QStringList{QString(), "王", "", "Bob"}));
        QVERIFY(distinct.first().isNull()); // "no value" comes first, apart from the empty text
        QCOMPARE(column.rowsEqualTo(QString("")), (QList<int>{1, 2})); // the empty text finds both
        QCOMPARE(column.rowsEqualTo(QStringLiteral("王")), (QList<int>{0, 3}));
        // The second argument limits the rows looked at: row 0 holds the text too but is not among
        // them, so only row 3 is left.
        QCOMPARE(column.rowsEqualTo(QStringLiteral("王"), {1, 2, 3, 4}), (QList<int>{3}));
        QCOMPARE(column.rowsEqualTo(QStringLiteral("bob")), QList<int>{}); // no case folding
    }

    // A dropdown's list narrowed by the other's choice: the values of the rows with that
    // choice, each once, sorted as every value list; "All" and nothing chosen narrow
    // nothing, and a choice no row has leaves "All" alone. Either kind of column.
    void offeredValuesFollowTheOtherChoice_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("speakers");
        const int shared = int(ValueColumn::Repeats::Shared);
        const int unique = int(ValueColumn::Repeats::Unique);
        for (const int repeats : {shared, unique}) {
            const char *kind = repeats == shared ? "shared" : "unique";
            QTest::addRow("%s, nothing chosen", kind) << repeats << "-" << QStringList{"All", "", "X", "Y", "Z"};
            QTest::addRow("%s, All", kind) << repeats << "All" << QStringList{"All", "", "X", "Y", "Z"};
            // Rows 0, 2 and 4 have this year and their speakers are X, Y and X, so X is offered
            // once and Z not at all.
            QTest::addRow("%s, 2021", kind) << repeats << "2021" << QStringList{"All", "X", "Y"};
            QTest::addRow("%s, 2019", kind) << repeats << "2019" << QStringList{"All", "Z"};
            QTest::addRow("%s, the rows without a year", kind) << repeats << "" << QStringList{"All", ""};
            QTest::addRow("%s, a year no row has", kind) << repeats << "1999" << QStringList{"All"};
        }
    }

    void offeredValuesFollowTheOtherChoice()
    {
        QFETCH(int, repeats);
        QFETCH(QString, year);
        QFETCH(QStringList, speakers);
        // Only "-" means nothing chosen. The empty text remains a real choice, which picks row 5,
        // the one without a year.
        const ValueFilter::Choice choice = year == u"-" ? ValueFilter::Choice() : ValueFilter::Choice(year);
        // The fetched local speakers, the expected list, hides the member of the same name, so
        // this-> is needed to reach the table's data.
        const ValueColumn speakerColumn = columnOf(this->speakers, ValueColumn::Repeats(repeats));
        QCOMPARE(ValueFilter::offeredValues(speakerColumn, Order::Ascending, columnOf(years), choice), speakers);
    }

    void distinctValuesOfSomeRows()
    {
        for (const auto repeats : {ValueColumn::Repeats::Shared, ValueColumn::Repeats::Unique}) {
            const ValueColumn column = columnOf({"b", QString(), "a", "b", "", "a"}, repeats);
            // The result follows the order of the rows given: 5 gives "a", 3 "b", 1 the missing
            // value, 4 the empty text, while 0 and 2 only repeat. Unlike in distinctValues(), the
            // missing value is not moved to the front.
            const QStringList values = column.distinctValuesOf({5, 3, 1, 0, 4, 2});
            QCOMPARE(values, (QStringList{"a", "b", QString(), ""}));
            // The list comparison above would also pass with these two swapped, as null equals
            // empty there; the null checks fix which is which.
            QVERIFY(values.at(2).isNull());
            QVERIFY(!values.at(3).isNull());
            QCOMPARE(column.distinctValuesOf({}), QStringList{});
        }
    }

    // The filter for each kind of choice: none and "All" lift a restriction,
    // others must equal the row's text exactly; the table order is kept.
    void choices_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("expected");
        // "-" stands for nothing chosen.
        QTest::newRow("nothing chosen") << "-" << "-" << "all";
        QTest::newRow("All, none") << "All" << "-" << "all";
        QTest::newRow("none, All") << "-" << "All" << "all";
        QTest::newRow("All, All") << "All" << "All" << "all";
        QTest::newRow("year only") << "2021" << "-" << "0,2,4";
        QTest::newRow("year, speaker All") << "2021" << "All" << "0,2,4";
        QTest::newRow("speaker only") << "All" << "X" << "0,1,4";
        QTest::newRow("both") << "2021" << "X" << "0,4";
        // Row 3 is the only one of 2019 and its speaker is Z, so the result is an empty list and
        // not "all".
        QTest::newRow("never together") << "2019" << "X" << "";
        QTest::newRow("value not in the table") << "1999" << "-" << "";
        QTest::newRow("exact text only") << "-" << "x" << "";
        QTest::newRow("the empty text finds the rows without a value") << "-" << "" << "5";
    }

    void choices()
    {
        QFETCH(QString, year);
        QFETCH(QString, speaker);
        QFETCH(QString, expected);
        const auto choice = [](const QString &value) { return value == u"-" ? ValueFilter::Choice() : ValueFilter::Choice(value); };
        QCOMPARE(shown(ValueFilter::shownRows(columnOf(years), columnOf(speakers), {choice(year), choice(speaker)})), expected);
    }

    // A dropdown filters with its new value and the other attribute's stored choice,
    // and only then stores its value.
    void dropdownSequence()
    {
        const ValueColumn yearColumn = columnOf(years);
        const ValueColumn speakerColumn = columnOf(speakers);
        ValueFilter::Choices state;
        // Captures the state by reference, so each call builds on the choices left by the calls
        // before it.
        auto chooseYear = [&](const QString &year) {
            const auto rows = ValueFilter::shownRows(yearColumn, speakerColumn, ValueFilter::withYear(state, year));
            state.year = year;
            return shown(rows);
        };
        auto chooseSpeaker = [&](const QString &speaker) {
            const auto rows = ValueFilter::shownRows(yearColumn, speakerColumn, ValueFilter::withSpeaker(state, speaker));
            state.speaker = speaker;
            return shown(rows);
        };

        QCOMPARE(chooseYear("2021"), QStringLiteral("0,2,4"));
        QCOMPARE(chooseSpeaker("X"), QStringLiteral("0,4"));
        // Lifting the year leaves the stored speaker X in force, hence rows 0, 1 and 4 and not the
        // full list.
        QCOMPARE(chooseYear("All"), QStringLiteral("0,1,4"));
        QCOMPARE(chooseSpeaker("All"), QStringLiteral("all"));

        // A combination that never occurs empties the list and keeps both choices.
        QCOMPARE(chooseYear("2019"), QStringLiteral("3"));
        // The expected null string matches the empty text that shown() makes of an empty list,
        // since the two compare equal.
        QCOMPARE(chooseSpeaker("X"), QString());
        QCOMPARE(state.year.value(), QStringLiteral("2019"));
        QCOMPARE(state.speaker.value(), QStringLiteral("X"));
        // Choosing the chosen value again filters again, with the same result.
        QCOMPARE(chooseSpeaker("X"), QString());
    }

    // The search: title, speaker and number, as typed; Latin letters in any case;
    // a hit across two titles is none; on top of the filters' rows.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("onlyYear2021");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing typed") << QString() << false << "all";
        QTest::newRow("only spaces") << QStringLiteral("   ") << false << "all";
        QTest::newRow("Chinese in a title") << QStringLiteral("盼望") << false << "0,3";
        QTest::newRow("spaces around") << QStringLiteral(" 盼望 ") << false << "0,3";
        QTest::newRow("a speaker") << QStringLiteral("王明") << false << "0,1";
        QTest::newRow("a number") << QStringLiteral("第12讲") << false << "4";
        QTest::newRow("Latin, other case") << QStringLiteral("grace") << false << "2";
        QTest::newRow("Latin in a speaker") << QStringLiteral("JOHN") << false << "3";
        // Title 0 ends in 望 and title 1 begins with Am, so a search over titles run together
        // without a boundary would wrongly find this.
        QTest::newRow("not across two titles") << QStringLiteral("望Am") << false << "";
        QTest::newRow("no such text") << QStringLiteral("没有") << false << "";
        // Titles 0 and 3 contain the text, but row 3 is from 2019, so the year filter leaves row 0
        // alone.
        QTest::newRow("with a year chosen") << QStringLiteral("盼望") << true << "0";
        // Row 5 has a title but no speaker, number or year; the missing values must not keep the
        // title from being found.
        QTest::newRow("a row without values") << QStringLiteral("error") << false << "5";
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(bool, onlyYear2021);
        QFETCH(QString, expected);
        using C = CatalogueRows::Column;
        CatalogueRows rows;
        // Six ids for six rows: every column below must have as many entries, as one index
        // addresses the same row in all of them.
        rows.ids = {1, 2, 3, 4, 5, 6};
        rows.columns[C::Title] = columnOf({"清晨的盼望", "Amazing 恩典", "GRACE 与真理", "盼望之歌", "信心", "error"},
                                          ValueColumn::Repeats::Unique);
        rows.columns[C::Speaker] = columnOf({"王明道", "王明道", "李约翰", "John 李", "张三", QString()});
        rows.columns[C::Number] = columnOf({"第1讲", "第2讲", "第3讲", "第1讲", "第12讲", QString()});
        rows.columns[C::Year] = columnOf(years);
        ValueFilter::Choices choices;
        if (onlyYear2021)
            choices.year = QStringLiteral("2021");
        // Without a year this is no list at all, and narrow() then has the whole table to search;
        // with 2021 it is rows 0, 2 and 4.
        const auto filtered = ValueFilter::shownRows(rows.column(C::Year), rows.column(C::Speaker), choices);
        QCOMPARE(shown(TextSearch::narrow(rows, filtered, typed)), expected);
    }

    void encodeUri_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("expected");
        QTest::newRow("space") << "a b" << "a%20b";
        QTest::newRow("Chinese") << "主日" << "%E4%B8%BB%E6%97%A5";
        // Escapes work on UTF-8 bytes, so é becomes two of them, and a newline keeps its leading
        // zero: %0A, not %A.
        QTest::newRow("two-byte letter, controls") << "é\n\x7f" << "%C3%A9%0A%7F";
        QTest::newRow("percent sign") << "100%" << "100%25";
        QTest::newRow("reserved and unescaped kept")
            << "https://u:p@h.example:8080/a/b;c?d=e&f=g+h,$!*'()~_-.#Frag"
            << "https://u:p@h.example:8080/a/b;c?d=e&f=g+h,$!*'()~_-.#Frag";
        QTest::newRow("other ASCII escaped") << "[]\"<>\\^`{|}" << "%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D";
        // Encoding is not repeatable: a percent sign is always escaped, so %20 turns into %2520.
        // Pass only addresses that are not encoded yet.
        QTest::newRow("escapes escaped again") << "https://x.example/a%20b" << "https://x.example/a%2520b";
        QTest::newRow("catalogue address")
            << "https://media.example.org/audio/2020/王明道/主日 信息 12.mp3"
            << "https://media.example.org/audio/2020/%E7%8E%8B%E6%98%8E%E9%81%93/%E4%B8%BB%E6%97%A5%20%E4%BF%A1%E6%81%AF%2012.mp3";
        // Both halves must be joined before encoding: U+1F600 gives one sequence of four bytes,
        // where each half on its own would come out as a replacement character.
        QTest::newRow("surrogate pair as one code point") << "😀" << "%F0%9F%98%80";
        // The letter after the lone half must survive, so only the half is replaced and the next
        // character is not swallowed with it.
        QTest::newRow("lone high surrogate as U+FFFD") << QString(QChar(0xD83D)) + u'a' << "%EF%BF%BDa";
        QTest::newRow("lone low surrogate as U+FFFD") << QString(QChar(0xDE00)) << "%EF%BF%BD";
        QTest::newRow("empty") << "" << "";
    }

    void encodeUri()
    {
        QFETCH(QString, uri);
        QFETCH(QString, expected);
        // The leading :: is needed because this slot has the same name and would hide the function
        // under test.
        QCOMPARE(::encodeUri(uri), expected);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows must stay,
// because the Q_OBJECT class is defined in a .cpp and its meta-object code is compiled in from
// there.
QTEST_GUILESS_MAIN(TestCatalogueFilters)
#include "test_catalogue_filters.moc"
