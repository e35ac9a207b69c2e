#include <QtTest>

// Placeholder until this area's tests land.
class Tst_console : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_console)
#include "tst_console.moc"
