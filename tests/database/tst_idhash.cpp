// The id index: inserting, replacing and removing in any order must leave exactly what a plain map
// holds, probe runs that wrap around the table's end included. The per-entry map likewise, before and
// after it is finished, with ids inserted again after finishing.

#include "database/CIdHash.h"
#include "database/CIdMap.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <deque>
#include <map>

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

    void smallMapMatchesAPlainMap_data()
    {
        QTest::addColumn<int>("nKeys");
        QTest::addColumn<int>("nInserts");
        QTest::newRow("empty") << 4 << 0;
        QTest::newRow("one") << 4 << 1;
        QTest::newRow("two, maybe the same id") << 2 << 2;
        QTest::newRow("repeated ids") << 5 << 40;
        QTest::newRow("many") << 500 << 700;
    }

    void smallMapMatchesAPlainMap()
    {
        QFETCH(int, nKeys);
        QFETCH(int, nInserts);
        QRandomGenerator random(uint(nKeys * 1000 + nInserts));
        std::deque<CItem> store;
        CIdMap<CItem> map;
        std::map<QString, CItem*> reference;
        auto compare = [&] {
            QCOMPARE(map.size(), qsizetype(reference.size()));
            QCOMPARE(map.isEmpty(), reference.empty());
            for (int i = 0; i <= nKeys; ++i) {
                const QString strKey = u"id-%1"_s.arg(i);
                const auto it = reference.find(strKey);
                QCOMPARE(map.Find(strKey), it == reference.end() ? nullptr : it->second);
            }
            QList<CItem*> expected;
            for (const auto& [strId, pItem] : reference)
                expected.append(pItem);
            QList<CItem*> values = map.values();
            std::sort(values.begin(), values.end());
            std::sort(expected.begin(), expected.end());
            QCOMPARE(values, expected);
        };
        // Twice: fill and finish, then insert again (replacing and adding) and finish once more.
        for (int nRound = 0; nRound < 2; ++nRound) {
            for (int i = 0; i < nInserts; ++i) {
                const QString strId = u"id-%1"_s.arg(random.bounded(nKeys));
                CItem* pItem = &store.emplace_back(CItem {strId});
                map.Insert(pItem);
                reference[strId] = pItem;
                if (i % 97 == 0)
                    QCOMPARE(map.Find(strId), pItem); // unfinished: the last insert wins
            }
            map.Finish();
            if (nRound == 0)
                compare(); // only the distinct ids remain after finishing
        }
        CIdMap<CItem> moved(std::move(map));
        QVERIFY(map.isEmpty());
        std::swap(map, moved);
        compare();
    }
};

QTEST_GUILESS_MAIN(TestIdHash)
#include "tst_idhash.moc"
