#include <QtTest>

// Placeholder until this area's tests land.
class Tst_inspector : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_inspector)
#include "tst_inspector.moc"
