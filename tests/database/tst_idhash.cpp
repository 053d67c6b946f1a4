// The id index: inserting, replacing and removing in any order must leave exactly what a plain map
// holds, probe runs that wrap around the table's end included.

#include "database/CIdHash.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

struct CItem
{
    QString m_strId;
};

} // namespace

class TestIdHash : public QObject
{
    Q_OBJECT

private slots:
    void matchesAPlainMap_data()
    {
        QTest::addColumn<int>("nKeys");
        QTest::addColumn<quint32>("nSeed");
        // Few keys in a small table make long runs that wrap; many keys make it grow while removing.
        QTest::newRow("crowded small table") << 12 << 1u;
        QTest::newRow("crowded, other order") << 12 << 7u;
        QTest::newRow("growing") << 3000 << 3u;
    }

    void matchesAPlainMap()
    {
        QFETCH(int, nKeys);
        QFETCH(quint32, nSeed);
        QRandomGenerator random(nSeed);
        std::deque<CItem> store;
        CIdHash<CItem> index;
        QHash<QString, CItem*> reference;
        for (int nStep = 0; nStep < nKeys * 20; ++nStep) {
            const QString strId = u"id-%1"_s.arg(random.bounded(nKeys));
            if (random.bounded(3) == 0) {
                QCOMPARE(index.remove(strId), reference.take(strId));
            } else {
                CItem* pItem = &store.emplace_back(CItem {strId});
                QCOMPARE(index.insert(pItem), reference.value(strId));
                reference.insert(strId, pItem);
            }
            if (nStep % 37 == 0 || nKeys < 100) {
                QCOMPARE(index.size(), reference.size());
                for (int i = 0; i < nKeys; ++i) {
                    const QString strKey = u"id-%1"_s.arg(i);
                    QCOMPARE(index.value(strKey), reference.value(strKey));
                }
            }
        }
        QCOMPARE(index.remove(u"never"_s), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestIdHash)
#include "tst_idhash.moc"
