#include <QtTest>

// Placeholder until this area's tests land.
class Tst_store : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_store)
#include "tst_store.moc"
