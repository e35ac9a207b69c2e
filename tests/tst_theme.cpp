#include <QtTest>

// Placeholder until this area's tests land.
class Tst_theme : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_theme)
#include "tst_theme.moc"
