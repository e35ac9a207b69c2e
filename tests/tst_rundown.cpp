#include <QtTest>

// Placeholder until this area's tests land.
class Tst_rundown : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_rundown)
#include "tst_rundown.moc"
