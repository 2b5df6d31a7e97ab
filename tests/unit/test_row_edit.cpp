/*
 * Replaces one list of ids with another in a model and compares the row signals sent with an
 * expected text. IdList hands both lists to replaceRows and answers views through the base class's
 * row mapping. The test fills the model first, then attaches Qt's model tester and the spies, so
 * only the second set() is recorded and written out as one string.
 */
#include "catalogue/row_edit.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A list of ids edited in place, checked by Qt's model tester at every step.
class IdList : public EditedListModel
{
public:
    // Between two signals the count can match neither list: in "one for another" three ids become
    // three, yet after -1,1 the model has to report two rows. So the size of m_ids goes through
    // knownRowCount first.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : knownRowCount(int(m_ids.size()));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole && index.row() < rowCount() ? QVariant(m_ids.at(ownRow(index.row()))) : QVariant();
    }
    void set(const QList<qint64> &ids)
    {
        replaceRows(m_ids, ids, [&] { m_ids = ids; });
    }
    // Read through data() as a view would, so the comparison covers the row mapping and not only
    // m_ids.
    QList<qint64> ids() const
    {
        QList<qint64> shown;
        for (int r = 0; r < rowCount(); ++r)
            shown.append(data(index(r), Qt::DisplayRole).toLongLong());
        return shown;
    }

private:
    QList<qint64> m_ids;
};

} // namespace

class TestRowEdit : public QObject
{
    Q_OBJECT

private slots:
    void oneChangeBetweenTwoLists_data()
    {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<QString>("change"); // "+first,last", "-first,last" or "" (none)

        using L = QList<qint64>;
        QTest::newRow("same") << L{1, 2, 3} << L{1, 2, 3} << "";
        QTest::newRow("one at the top") << L{1, 2, 3} << L{9, 1, 2, 3} << "+0,0";
        QTest::newRow("one at the end") << L{1, 2, 3} << L{1, 2, 3, 9} << "+3,3";
        QTest::newRow("two in the middle") << L{1, 2, 3} << L{1, 8, 9, 2, 3} << "+1,2";
        QTest::newRow("one gone from the top") << L{1, 2, 3} << L{2, 3} << "-0,0";
        QTest::newRow("one gone from the middle") << L{1, 2, 3} << L{1, 3} << "-1,1";
        QTest::newRow("one for another") << L{1, 2, 3} << L{1, 9, 3} << "-1,1+1,1";
        QTest::newRow("one starts at the top as one ends at the end") << L{1, 2, 3} << L{9, 1, 2} << "-2,2+0,0";
        // Removals run from the bottom, so the rows above keep their numbers: -3,4 and -1,1 leave
        // 1, 3, 6. Insertions run from the top, each counted with the earlier ones in place: +1,1
        // gives 1, 7, 3, 6 and +3,4 the final list.
        QTest::newRow("runs gone and come") << L{1, 2, 3, 4, 5, 6} << L{1, 7, 3, 8, 9, 6} << "-3,4-1,1+1,1+3,4";
        QTest::newRow("a repeated id") << L{1, 1, 2} << L{1, 1, 3, 2} << "+2,2";
        QTest::newRow("all gone") << L{1, 2} << L{} << "-0,1";
        QTest::newRow("from none") << L{} << L{1, 2} << "+0,1";
        // Moved rows cannot be told as rows that came and went: the views are reset.
        QTest::newRow("two swapped") << L{1, 2, 3} << L{2, 1, 3} << "reset";
        QTest::newRow("a repeat more") << L{1, 2} << L{1, 1, 2} << "reset";
    }

    void oneChangeBetweenTwoLists()
    {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        QFETCH(QString, change);
        IdList list;
        list.set(before);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        list.set(after);
        QCOMPARE(list.ids(), after);
        QString told = reset.isEmpty() ? QString() : QStringLiteral("reset");
        // Arguments 1 and 2 are the first and last row; 0 is the parent. Removals are written
        // before insertions, whatever order they came in. Row signals sent beside a reset would
        // lengthen the text and fail the comparison.
        for (const auto &[spy, sign] : {std::pair{&removed, u'-'}, std::pair{&inserted, u'+'}}) {
            for (const QList<QVariant> &signal : *spy)
                told += sign + QStringLiteral("%1,%2").arg(signal.at(1).toInt()).arg(signal.at(2).toInt());
        }
        QCOMPARE(told, change);
    }
};

QTEST_GUILESS_MAIN(TestRowEdit)
#include "test_row_edit.moc"
