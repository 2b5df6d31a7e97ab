/*
 * Checks the window placement arithmetic on plain rectangles, without opening a window. Each table
 * row gives a saved place and the usable screen areas, all in one shared coordinate space, and the
 * place expected back; a null saved rectangle means there is none yet. A second test covers the
 * minimum size.
 */
#include "app/window_placement.h"

#include <QTest>

// Where the window opens: the first size for the screen, the last run's place kept
// while its screen is there, and always wholly on a screen.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placed_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        const QRect laptop(0, 0, 1280, 800);
        const QRect right(1280, 0, 1920, 1080);
        // Centred by halving what is left over: (1280 - 1100) / 2 = 90 and (800 - 760) / 2 = 20.
        QTest::newRow("first run: preferred size, centred") << QRect() << QList<QRect>{laptop}
                                                            << QRect(90, 20, 1100, 760);
        // 1280x800 at a scale factor of 2 is 640x400 to the window.
        QTest::newRow("first run on a small screen: the whole screen") << QRect() << QList<QRect>{QRect(0, 0, 640, 400)}
                                                                       << QRect(0, 0, 640, 400);
        QTest::newRow("kept where it was") << QRect(100, 50, 800, 600) << QList<QRect>{laptop}
                                           << QRect(100, 50, 800, 600);
        QTest::newRow("on the second screen") << QRect(1500, 100, 900, 700) << QList<QRect>{laptop, right}
                                              << QRect(1500, 100, 900, 700);
        // The size is kept and only the position moves: 1280 - 800 = 480 across and 800 - 600 =
        // 200 down.
        QTest::newRow("partly off its screen: pulled in") << QRect(1000, 300, 800, 600) << QList<QRect>{laptop}
                                                          << QRect(480, 200, 800, 600);
        QTest::newRow("larger than its screen: made to fit") << QRect(0, 0, 2000, 1500) << QList<QRect>{laptop}
                                                             << QRect(0, 0, 1280, 800);
        QTest::newRow("its screen is gone: centred on the primary") << QRect(1500, 100, 900, 700)
                                                                    << QList<QRect>{laptop} << QRect(190, 50, 900, 700);
        // The lowest 100 rows still overlap the screen, yet the place is not merely pulled down to
        // 0 but centred anew, at (1280 - 800) / 2 = 240 and (800 - 600) / 2 = 100.
        QTest::newRow("title bar above the screen: brought back") << QRect(100, -500, 800, 600)
                                                                  << QList<QRect>{laptop} << QRect(240, 100, 800, 600);
        // The usable area starts at 32, so the top edge moves down to it while the horizontal
        // place stays at 100.
        QTest::newRow("a panel at the top") << QRect(100, 0, 800, 600) << QList<QRect>{QRect(0, 32, 1280, 768)}
                                            << QRect(100, 32, 800, 600);
    }

    void placed()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::placed(saved, screens), expected);
    }

    void minimumFitsTheScreen()
    {
        QCOMPARE(WindowPlacement::minimumOn(QSize(1280, 800)), QSize(360, 600));
        // Each dimension is capped separately: the height drops from 600 to the screen's 400,
        // while 360 still fits the width.
        QCOMPARE(WindowPlacement::minimumOn(QSize(640, 400)), QSize(360, 400));
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
