// The stored state of the command bars: everything written is read back, and a state that is cut off,
// garbled or names commands that are gone loses only the entries concerned.

#include "app/core/CCommandBarsState.h"

#include <QDataStream>
#include <QIODevice>
#include <QTest>

using namespace Qt::StringLiterals;
using EStyle = CCommandBarsState::EStyle;

namespace {

// Commands 100 to 199 exist; others are gone.
bool Known(int nId)
{
    return nId >= 100 && nId < 200;
}

CCommandBarsState Sample()
{
    CCommandBarsState state;
    state.toolbars.append({u"Standard"_s,
                           u"Standard"_s,
                           true,
                           true,
                           {{101, EStyle::Default, false, {}}, {102, EStyle::TextOnly, true, u"Mein Name"_s}}});
    state.toolbars.append({u"Custom1"_s, u"Meine Leiste"_s, false, false, {{150, EStyle::ImageAndText, false, {}}}});
    state.keys.insert(101, {QKeySequence(u"Ctrl+Shift+K"_s), QKeySequence(u"F7"_s)});
    state.keys.insert(102, {});
    state.used = {103, 104};
    state.options.bRecentFirst = false;
    state.options.bLargeIcons = true;
    state.options.bShortcutsInTips = true;
    state.menus.insert(u"Ansicht"_s, {{150, 151}, {103}});
    state.layout = QByteArray("\x00\x01layout", 8);
    state.bStatusBar = false;
    return state;
}

void CompareStates(const CCommandBarsState& actual, const CCommandBarsState& expected)
{
    QCOMPARE(actual.toolbars, expected.toolbars);
    QCOMPARE(actual.keys, expected.keys);
    QCOMPARE(actual.menus, expected.menus);
    QCOMPARE(actual.used, expected.used);
    QVERIFY(actual.options == expected.options);
    QCOMPARE(actual.layout, expected.layout);
    QCOMPARE(actual.bStatusBar, expected.bStatusBar);
}

// The bytes of one record as the state writes them, for states the program would never write.
QByteArray Record(quint16 nTag, const std::function<void(QDataStream&)>& write)
{
    QByteArray payload;
    QDataStream record(&payload, QIODevice::WriteOnly);
    record.setVersion(QDataStream::Qt_6_4);
    write(record);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << nTag;
    out.writeBytes(payload.constData(), uint(payload.size()));
    return data;
}

} // namespace

class TestCommandBarsState : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const CCommandBarsState state = Sample();
        int nDropped = -1;
        CompareStates(CCommandBarsState::Load(state.Save(), Known, &nDropped), state);
        QCOMPARE(nDropped, 0);
        // Nothing stored: the defaults, nothing dropped.
        const CCommandBarsState empty = CCommandBarsState::Load(QByteArray(), Known, &nDropped);
        QCOMPARE(nDropped, 0);
        CompareStates(empty, CCommandBarsState());
    }

    // Cut anywhere, the state keeps every record in front of the cut and never reads past it.
    void truncatedKeepsWhatCameBefore()
    {
        const CCommandBarsState state = Sample();
        const QByteArray data = state.Save();
        for (qsizetype nLength = 0; nLength < data.size(); ++nLength) {
            int nDropped = 0;
            const CCommandBarsState cut = CCommandBarsState::Load(data.left(nLength), Known, &nDropped);
            QVERIFY(cut.toolbars.size() <= state.toolbars.size());
            for (qsizetype i = 0; i < cut.toolbars.size(); ++i)
                QCOMPARE(cut.toolbars.at(i), state.toolbars.at(i));
            for (auto it = cut.keys.cbegin(); it != cut.keys.cend(); ++it)
                QCOMPARE(it.value(), state.keys.value(it.key()));
            QVERIFY(cut.used.isEmpty() || cut.used == state.used);
            QVERIFY(cut.menus.isEmpty() || cut.menus == state.menus);
        }
        // Cut inside the last record, the menu's: everything in front of it is there.
        const CCommandBarsState almost = CCommandBarsState::Load(data.left(data.size() - 1), Known);
        QCOMPARE(almost.toolbars, state.toolbars);
        QCOMPARE(almost.keys, state.keys);
        QVERIFY(almost.options == state.options);
        QCOMPARE(almost.bStatusBar, state.bStatusBar);
        QVERIFY(almost.menus.isEmpty());
    }

    // Damage inside one record costs that record only; the records behind it still count.
    void damagedRecordsAreSkippedOneByOne_data()
    {
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<int>("dropped");
        QTest::newRow("unknown record of a newer version")
            << Record(77, [](QDataStream& out) { out << u"future"_s << qint32(5); }) << 1;
        QTest::newRow("toolbar with a short button list") << Record(1, [](QDataStream& out) {
            out << u"Broken"_s << u"Broken"_s << false << true << quint32(3) << qint32(101) << quint8(0) << false;
        }) << 1;
        QTest::newRow("toolbar without a name")
            << Record(1, [](QDataStream& out) { out << QString() << u"x"_s << false << true << quint32(0); }) << 1;
        QTest::newRow("key record with trailing bytes")
            << Record(2, [](QDataStream& out) { out << qint32(105) << QStringList {u"F9"_s} << qint32(1); }) << 1;
        QTest::newRow("key that is no key")
            << Record(2, [](QDataStream& out) { out << qint32(106) << QStringList {u"Ctrl+Nonsense+Q"_s}; }) << 1;
        QTest::newRow("menu change without a menu")
            << Record(7, [](QDataStream& out) { out << QString() << QList<qint32> {101} << QList<qint32>(); }) << 1;
        QTest::newRow("options of the wrong size") << Record(4, [](QDataStream& out) { out << quint8(0); }) << 1;
        QTest::newRow("menu button of an unknown kind") << Record(8, [](QDataStream& out) {
            out << u"Standard"_s << qint32(0) << quint8(9) << u"Ansicht"_s << QString() << quint8(0) << false
                << QList<qint32>();
        }) << 1;
        QTest::newRow("menu button of a bar that is not there") << Record(8, [](QDataStream& out) {
            out << u"Custom7"_s << qint32(0) << quint8(2) << QString() << u"x"_s << quint8(0) << false
                << QList<qint32> {101};
        }) << 1;
        QTest::newRow("menu bar's menu without a title") << Record(8, [](QDataStream& out) {
            out << u"Standard"_s << qint32(0) << quint8(1) << QString() << QString() << quint8(0) << false
                << QList<qint32>();
        }) << 1;
        QTest::newRow("places of a menu without its record") << Record(9, [](QDataStream& out) {
            out << u"Nirgends"_s << QList<qint32> {150, 101};
        }) << 1;
        QTest::newRow("menu button cut short")
            << Record(8, [](QDataStream& out) { out << u"Standard"_s << qint32(0) << quint8(2); }) << 1;
    }
    void damagedRecordsAreSkippedOneByOne()
    {
        QFETCH(QByteArray, inserted);
        QFETCH(int, dropped);
        const CCommandBarsState state = Sample();
        QByteArray data = state.Save();
        // After the header (magic and version), before the first record.
        data.insert(6, inserted);
        int nDropped = 0;
        CompareStates(CCommandBarsState::Load(data, Known, &nDropped), state);
        QCOMPARE(nDropped, dropped);
    }

    // Menu buttons come back at their places among the commands; a damaged one is left out alone, and a
    // command of a reader's menu that is gone leaves only that menu.
    void menuButtonsRoundTripAndDamageStaysWithThem()
    {
        using EKind = CCommandBarsState::EKind;
        CCommandBarsState state = Sample();
        CCommandBarsState::CButton builtIn;
        builtIn.kind = EKind::BuiltInMenu;
        builtIn.strMenu = u"Ansicht"_s;
        CCommandBarsState::CButton own;
        own.kind = EKind::NewMenu;
        own.strCaption = u"Lesen"_s;
        own.style = EStyle::ImageAndText;
        own.bBeginGroup = true;
        own.items = {150, 101};
        // At the front, between two commands and at the end.
        state.toolbars[0].buttons.insert(0, builtIn);
        state.toolbars[0].buttons.insert(2, own);
        state.toolbars[1].buttons.append(own);
        int nDropped = -1;
        const QByteArray data = state.Save();
        CompareStates(CCommandBarsState::Load(data, Known, &nDropped), state);
        QCOMPARE(nDropped, 0);

        // A command of the menu gone: the menu stays without it.
        CCommandBarsState gone = state;
        gone.toolbars[1].buttons.last().items = {150, 999, 101};
        CompareStates(CCommandBarsState::Load(gone.Save(), Known, &nDropped), state);
        QCOMPARE(nDropped, 1);

        // The record of the bar "Custom1"'s menu button garbled: the bar keeps its commands, the other
        // bar keeps its menus.
        QByteArray damaged = data;
        QByteArray name;
        QDataStream out(&name, QIODevice::WriteOnly);
        out << u"Custom1"_s;
        const qsizetype nLast = damaged.lastIndexOf(name);
        QVERIFY(nLast > damaged.indexOf(name));
        // The kind, behind the bar's name and the place.
        QCOMPARE(int(damaged.at(nLast + name.size() + 4)), int(EKind::NewMenu));
        damaged[nLast + name.size() + 4] = char(7);
        CCommandBarsState expected = state;
        expected.toolbars[1].buttons.removeLast();
        CompareStates(CCommandBarsState::Load(damaged, Known, &nDropped), expected);
        QCOMPARE(nDropped, 1);
    }

    // The places of added menu commands come back; a place that names a command that is gone leaves the
    // command at the end of its menu.
    void menuPlacesRoundTrip()
    {
        CCommandBarsState state;
        state.menus.insert(u"Extras"_s, {{150, 151, 152}, {151}, {{151, 103}, {152, 150}}});
        state.menus.insert(u"Datei"_s, {{160}, {}, {}});
        int nDropped = -1;
        const QByteArray data = state.Save();
        CompareStates(CCommandBarsState::Load(data, Known, &nDropped), state);
        QCOMPARE(nDropped, 0);

        CCommandBarsState gone = state;
        gone.menus[u"Extras"_s].before[150] = 999;
        CCommandBarsState expected = state;
        CompareStates(CCommandBarsState::Load(gone.Save(), Known, &nDropped), expected);
        QCOMPARE(nDropped, 1);
    }

    void unknownCommandsAreDropped()
    {
        CCommandBarsState state;
        state.toolbars.append({u"Custom1"_s,
                               u"Leiste"_s,
                               false,
                               true,
                               {{101, EStyle::Default, false, {}},
                                {999, EStyle::Default, true, {}},
                                {102, EStyle::TextOnly, false, {}}}});
        state.keys.insert(998, {QKeySequence(u"F8"_s)});
        state.keys.insert(103, {QKeySequence(u"F9"_s)});
        state.used = {104, 997};
        state.menus.insert(u"Datei"_s, {{105, 996}, {995, 106}});
        int nDropped = 0;
        const CCommandBarsState loaded = CCommandBarsState::Load(state.Save(), Known, &nDropped);
        // The button, the key, the usage entry and the two menu entries of the commands that are gone.
        QCOMPARE(nDropped, 5);
        QCOMPARE(loaded.menus.value(u"Datei"_s), (CCommandBarsState::CMenuChange {{105}, {106}}));
        QCOMPARE(loaded.toolbars.size(), 1);
        QCOMPARE(loaded.toolbars.first().buttons,
                 (QList<CCommandBarsState::CButton> {{101, EStyle::Default, false, {}},
                                                     {102, EStyle::TextOnly, false, {}}}));
        QCOMPARE(loaded.keys.keys(), QList<int> {103});
        QCOMPARE(loaded.used, QSet<int> {104});
    }

    void garbageLoadsTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("state of the old layout") << QByteArray::fromHex("00000001000000ff");
        QTest::newRow("random bytes") << QByteArray("\x13\x37 not a state at all", 21);
        QByteArray badLength("ZCBS\x00\x01\x00\x01\xff\xff\xff\xf0", 12);
        QTest::newRow("record longer than the data") << badLength;
    }
    void garbageLoadsTheDefaults()
    {
        QFETCH(QByteArray, data);
        int nDropped = 0;
        CompareStates(CCommandBarsState::Load(data, Known, &nDropped), CCommandBarsState());
        QVERIFY(nDropped >= 1);
    }
};

QTEST_GUILESS_MAIN(TestCommandBarsState)
#include "tst_commandbarsstate.moc"
