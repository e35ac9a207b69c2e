/*
 * Checks the theme code: parsing hex text into colours, the dark and light palettes, the
 * appearance choice with its texts and stored setting, and the scheme widgets end up with. Qt Test
 * runs the private slots in turn and feeds the rows of a _data slot to the slot whose name lacks
 * that suffix. The setting tests share one QSettings key, so they rely on init() clearing it. The
 * palette tests parse their expected colours with colorFromHex(), so they build on the parser
 * rows.
 */
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QWidget>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

class TstTheme : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so a value stored by one
    // row can't reach the next. The "absent" row depends on it.
    void init()
    {
        QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck")).remove(QStringLiteral("appAppearance"));
    }

    void colorFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("six digits") << u"#e0a134"_s << QColor(224, 161, 52);
        QTest::newRow("dark input") << u"#0a0f17"_s << QColor(10, 15, 23);
        QTest::newRow("three lower") << u"fff"_s << QColor(255, 255, 255);
        QTest::newRow("three upper with #") << u"#FFF"_s << QColor(255, 255, 255);
        // Each digit is repeated: a becomes aa, so #abc is 170, 187, 204.
        QTest::newRow("three digits doubled") << u"#abc"_s << QColor(170, 187, 204);
        // Alpha comes last here (80 hex is 128), whereas QColor's own eight-digit names put it
        // first.
        QTest::newRow("eight digits carry alpha") << u"#ff000080"_s << QColor(255, 0, 0, 128);
        QTest::newRow("empty") << QString() << QColor(0, 0, 0);
        QTest::newRow("lone #") << u"#"_s << QColor(0, 0, 0);
        // An unsupported length gives opaque black, not a colour built from the digits present.
        QTest::newRow("five digits") << u"#12345"_s << QColor(0, 0, 0);
        QTest::newRow("seven digits") << u"1234567"_s << QColor(0, 0, 0);
        QTest::newRow("blanks trimmed") << u"  #e0a134 \n"_s << QColor(224, 161, 52);
        // The length is three, so the short form applies, but only 12 is scanned. As 0x012 its
        // digits are 0, 1, 2, which double to 0, 17, 34.
        QTest::newRow("scan stops at g") << u"12g"_s << QColor(0, 17, 34);
        QTest::newRow("nothing scannable") << u"zzzzzz"_s << QColor(0, 0, 0);
        // The prefix counts towards the six characters, yet the value scanned is 0x001234, leaving
        // red at 0.
        QTest::newRow("0x prefix counts") << u"0x1234"_s << QColor(0, 0x12, 0x34);
    }

    void colorFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, expected);
        const QColor color = ::colorFromHex(hex);
        // An invalid QColor has the same rgba() as opaque black, so only the spec shows that
        // rejected input still yields a valid colour.
        QCOMPARE(color.spec(), QColor::Rgb);
        QCOMPARE(color.rgba(), expected.rgba());
    }

    void palettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("appBackground");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("inputBackground");
        QTest::addColumn<QString>("accentHover");
        QTest::addColumn<double>("selectionOpacity");
        QTest::newRow("dark") << true << u"#080b10"_s << u"#e0a134"_s << u"#0a0f17"_s << u"#f0b84a"_s << 0.32;
        QTest::newRow("light") << false << u"#eceef2"_s << u"#b87812"_s << u"#fbfbfa"_s << u"#d28d1d"_s << 0.24;
    }

    void palettes()
    {
        QFETCH(bool, dark);
        QFETCH(QString, appBackground);
        QFETCH(QString, accent);
        QFETCH(QString, inputBackground);
        QFETCH(QString, accentHover);
        QFETCH(double, selectionOpacity);
        const VorlaTheme& theme = dark ? VorlaTheme::dark() : VorlaTheme::light();
        // Comparing addresses proves that current() hands out the shared palette object, not an
        // equal copy.
        QCOMPARE(&VorlaTheme::current(dark ? ColorScheme::dark : ColorScheme::light), &theme);
        QCOMPARE(theme.appBackground, ::colorFromHex(appBackground));
        QCOMPARE(theme.accent, ::colorFromHex(accent));
        QCOMPARE(theme.inputBackground, ::colorFromHex(inputBackground));
        QCOMPARE(theme.accentHover, ::colorFromHex(accentHover));
        QCOMPARE(theme.selection.rgb(), theme.accentHover.rgb());
        // The tolerance leaves room for 8-bit alpha: 0.32 * 255 is 81.6, and 82 / 255 is about
        // 0.3216.
        QVERIFY(qAbs(theme.selection.alphaF() - selectionOpacity) < 0.003);
        // Every colour but the selection is opaque.
        for (const QColor& color : {theme.appBackground, theme.panelBackground, theme.panelSecondaryBackground,
                                    theme.panelHeaderBackground, theme.canvasBackground, theme.border,
                                    theme.separator, theme.primaryText, theme.secondaryText, theme.mutedText,
                                    theme.accent, theme.accentHover, theme.live, theme.blackout, theme.warning,
                                    theme.controlBackground, theme.inputBackground})
            QCOMPARE(color.alpha(), 255);
    }

    void darkControlBackgroundIsHeaderBackground()
    {
        QCOMPARE(VorlaTheme::dark().controlBackground, VorlaTheme::dark().panelHeaderBackground);
        QCOMPARE(VorlaTheme::light().controlBackground, QColor(255, 255, 255));
    }

    void appearanceValues()
    {
        QCOMPARE(allCases<AppAppearance>(),
                 (QList<AppAppearance>{AppAppearance::system, AppAppearance::light, AppAppearance::dark}));
        QCOMPARE(rawValue(AppAppearance::dark), u"dark"_s);
        QCOMPARE(title(AppAppearance::system), u"System"_s);
        QCOMPARE(title(AppAppearance::light), u"Light"_s);
        QCOMPARE(title(AppAppearance::dark), u"Dark"_s);
        // The system choice forces no scheme, hence the empty optional.
        QCOMPARE(colorScheme(AppAppearance::system), std::nullopt);
        QCOMPARE(colorScheme(AppAppearance::light), ColorScheme::light);
        QCOMPARE(colorScheme(AppAppearance::dark), ColorScheme::dark);
        QCOMPARE(fromRawValue<AppAppearance>(u"light"_s), AppAppearance::light);
        // Matching is case-sensitive, so the title "Dark" is not accepted as the raw value "dark".
        QCOMPARE(fromRawValue<AppAppearance>(u"Dark"_s), std::nullopt);
    }

    void storedSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AppAppearance>("expected");
        QTest::newRow("absent") << QVariant() << AppAppearance::system;
        QTest::newRow("dark") << QVariant(u"dark"_s) << AppAppearance::dark;
        QTest::newRow("light") << QVariant(u"light"_s) << AppAppearance::light;
        QTest::newRow("capital letter") << QVariant(u"Dark"_s) << AppAppearance::system;
        QTest::newRow("unknown text") << QVariant(u"sepia"_s) << AppAppearance::system;
    }

    void storedSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(AppAppearance, expected);
        // An invalid QVariant stands for a missing key: nothing is written, and init() has already
        // removed any old value.
        if (stored.isValid())
            QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck")).setValue(u"appAppearance"_s, stored);
        QCOMPARE(readAppearanceSetting(), expected);
    }

    void writeSettingStoresRawValue()
    {
        writeAppearanceSetting(AppAppearance::light);
        // Reading the key directly pins the stored text; a round trip through
        // readAppearanceSetting() alone would not.
        QCOMPARE(QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck")).value(u"appAppearance"_s).toString(),
                 u"light"_s);
        QCOMPARE(readAppearanceSetting(), AppAppearance::light);
    }

    // The forced schemes reach widgets through the palette, which is what every themed view reads.
    void applyAppearanceSwitchesEffectiveScheme()
    {
        // Created before the first switch, so the checks cover a widget that already exists when
        // the scheme changes.
        QWidget window;
        applyAppearance(AppAppearance::dark);
        QCOMPARE(QApplication::style()->name().toLower(), u"fusion"_s);
        QCOMPARE(effectiveColorScheme(&window), ColorScheme::dark);
        QCOMPARE(&VorlaTheme::current(&window), &VorlaTheme::dark());
        applyAppearance(AppAppearance::light);
        QCOMPARE(effectiveColorScheme(&window), ColorScheme::light);

        // The application stays light here; only this window is given dark.
        applyAppearance(&window, AppAppearance::dark);
        QCOMPARE(effectiveColorScheme(&window), ColorScheme::dark);
        // "system" drops the window's own choice and follows the application again.
        applyAppearance(&window, AppAppearance::system);
        // Light is the application's scheme from the earlier call, so this result shows that the
        // window's dark choice is gone.
        QCOMPARE(effectiveColorScheme(&window), ColorScheme::light);
        // A second application switch shows the window really follows again, rather than holding a
        // light choice of its own.
        applyAppearance(AppAppearance::dark);
        QCOMPARE(effectiveColorScheme(&window), ColorScheme::dark);
    }
};

// With the widgets headers included, this main creates a QApplication, which QWidget and
// QApplication::style() need. The moc include below it is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
